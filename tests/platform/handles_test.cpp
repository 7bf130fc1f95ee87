#include <gtest/gtest.h>

#include "win/win32.h"

using namespace winlayer;

TEST(Handles, ValuesAre32BitMultiplesOfFourAboveTheReservedRange) {
    int object = 0;
    for (int i = 0; i < 1000; ++i) {
        uint32_t v = HandleNew(HandleKind::Other, &object);
        EXPECT_EQ(v % 4, 0u);
        EXPECT_GE(v, 0x400000u);
        EXPECT_LT(v, 0x80000000u);
        EXPECT_NE(v, 22222u);
        HandleFree(v);
    }
}

TEST(Handles, StaleAndWrongKindHandlesAreRefused) {
    int a = 1, b = 2;
    uint32_t first = HandleNew(HandleKind::Window, &a);
    EXPECT_EQ(HandleGet(first, HandleKind::Window), &a);
    EXPECT_EQ(HandleGet(first, HandleKind::Gdi), nullptr);
    HandleFree(first);
    uint32_t second = HandleNew(HandleKind::Window, &b); // reuses the slot
    EXPECT_NE(first, second);
    EXPECT_EQ(HandleGet(first, HandleKind::Window), nullptr);
    EXPECT_EQ(HandleGet(second, HandleKind::Window), &b);
    EXPECT_EQ(HandleGet(0, HandleKind::Window), nullptr);
    EXPECT_EQ(HandleGet(second + 1, HandleKind::Window), nullptr);
    HandleFree(second);
}

TEST(Tokens, PointerRoundTripAndReleaseWithOwner) {
    int x = 0, y = 0;
    HANDLE owner = HandleFromValue<HANDLE>(HandleNew(HandleKind::Other, nullptr));
    LONG tx = WinPtrToToken(&x, owner);
    LONG ty = WinPtrToToken(&y, owner);
    EXPECT_GT(static_cast<uint32_t>(tx), 0xFFFFu);
    EXPECT_EQ(WinPtrToToken(&x, owner), tx); // same pointer, same token
    EXPECT_EQ(WinTokenToPtr(tx), &x);
    EXPECT_EQ(WinTokenToPtr(ty), &y);
    EXPECT_EQ(WinPtrToToken(nullptr, owner), 0);
    EXPECT_EQ(WinTokenToPtr(0), nullptr);
    WinTokensReleaseOwner(owner);
    EXPECT_EQ(WinTokenToPtr(tx), nullptr);
    EXPECT_EQ(WinTokenToPtr(ty), nullptr);
    HandleFree(HandleValue(owner));
}
