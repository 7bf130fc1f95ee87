// Saving over a file: the old file waits aside during the write and comes back when it fails;
// when it can't come back the user is told where it is kept.
#include "document/file_replace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/warnings.h"
#include "program_module.h"
#include "resources/resource.h"
#include "test_support.h"
#include "win/layer.h"

namespace {
std::string Read(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

TEST(FileReplace, TheOldFileWaitsAsideAndComesBackOnFailure) {
    UseProgramModule();
    const std::string host = testsupport::MakeTempFolder("replace");
    const std::string file = host + "/Picture.ART";
    const std::string path = winlayer::WinPathFromHost(file);
    std::ofstream(file) << "old";
    namespace fs = std::filesystem;
    const auto count = [&] { return std::distance(fs::directory_iterator(host), {}); };

    // A failed write: whatever it left goes, the old file is back.
    FileReplace r;
    ASSERT_EQ(FileReplaceBegin(&r, path.c_str()), 1);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(count(), 1);
    std::ofstream(file) << "partial";
    EXPECT_EQ(FileReplaceEnd(&r, 0), 1);
    EXPECT_EQ(Read(file), "old");
    EXPECT_EQ(count(), 1);
    // A good write: the copy goes.
    ASSERT_EQ(FileReplaceBegin(&r, path.c_str()), 1);
    std::ofstream(file) << "new";
    EXPECT_EQ(FileReplaceEnd(&r, 1), 1);
    EXPECT_EQ(Read(file), "new");
    EXPECT_EQ(count(), 1);
    // The name can't be had back (a folder took it): the user hears where the old file is.
    ASSERT_EQ(FileReplaceBegin(&r, path.c_str()), 1);
    const std::string aside = r.aside;
    fs::create_directory(file);
    MsgClearShownBoxes();
    EXPECT_EQ(FileReplaceEnd(&r, 0), 0);
    ASSERT_FALSE(MsgShownBoxes().empty());
    EXPECT_EQ(MsgShownBoxes().back().id, UINT(IDS_OLD_FILE_KEPT));
    EXPECT_NE(MsgShownBoxes().back().text.find(aside), std::string::npos);
    std::string asideHost;
    ASSERT_TRUE(winlayer::HostPathFromWin(aside.c_str(), asideHost));
    EXPECT_EQ(Read(asideHost), "new");
    // No file under the name: nothing to move; a failure removes what the writer left.
    fs::remove(file);
    const std::string fresh = winlayer::WinPathFromHost(host + "/fresh.tif");
    ASSERT_EQ(FileReplaceBegin(&r, fresh.c_str()), 1);
    std::ofstream(host + "/fresh.tif") << "partial";
    EXPECT_EQ(FileReplaceEnd(&r, 0), 1);
    EXPECT_FALSE(fs::exists(host + "/fresh.tif"));
}
