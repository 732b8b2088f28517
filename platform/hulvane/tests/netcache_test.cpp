/*
 * Checks NETCACHE's per-server valid flag: validate marks a server, invalidate clears only that
 * one, and a null server never counts as valid.
 */
#include <gtest/gtest.h>

#include "platform/hulvane/netcache.h"

namespace {

TEST(NetCache, AServersNetlistIsCurrentFromValidationToTheNextChange)
{
    int first = 0;
    int second = 0;
    // Two ints' addresses serve as distinct servers, on the test's reliance that NETCACHE only
    // compares the pointers.
    auto* a = reinterpret_cast<INETSERVER*>(&first);
    auto* b = reinterpret_cast<INETSERVER*>(&second);
    EXPECT_EQ(NETCACHE::isvalid(a), 0) << "never validated";
    NETCACHE::validate(a);
    NETCACHE::validate(b);
    EXPECT_EQ(NETCACHE::isvalid(a), 1);
    NETCACHE::invalidate(a);
    EXPECT_EQ(NETCACHE::isvalid(a), 0);
    EXPECT_EQ(NETCACHE::isvalid(b), 1) << "each server on its own";
    NETCACHE::validate(nullptr);
    EXPECT_EQ(NETCACHE::isvalid(nullptr), 0);
}

} // namespace
