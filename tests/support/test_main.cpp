// main() of every test program: each test process gets a fresh, empty settings folder (the
// Windows folder) of its own and the headless back end, and removes the folder at exit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    char folder[] = "/tmp/daubel-test-XXXXXX";
    const char* made = mkdtemp(folder);
    if (made) setenv("DAUBEL_HOME", made, 1);
    setenv("DAUBEL_BACKEND", "headless", 0);
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    if (made) {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    }
    return result;
}
