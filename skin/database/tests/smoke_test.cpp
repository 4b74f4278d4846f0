/*
 * A default-constructed database needs no environment and holds no scenes.
 */
#include <gtest/gtest.h>
#include "kv/skin/database.h"
TEST(Smoke, Builds) { kv::skin::ZkDataBaseMaster db; EXPECT_EQ(db.GetSceneNumber(), 0); }
