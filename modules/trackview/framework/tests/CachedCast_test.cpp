#include "modules/trackview/framework/CachedCast.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace kv::trackview {
namespace {

struct Shape {
    virtual ~Shape() = default;
};
struct Part {
    virtual ~Part() = default;
    int part = 0;
};
struct Box : Shape {
    int box = 0;
};
struct Crate final : Box, Part {};
struct Loose : Part {};
// More kinds than the cast keeps answers for, so that they take turns.
template <int N>
struct Kind : Box {};

// The cast answers as dynamic_cast does, for the first object of a type and
// for those after it, across bases and for more types than it keeps.
TEST(CachedCast, AnswersAsDynamicCastDoes) {
    std::vector<std::unique_ptr<Shape>> shapes;
    shapes.push_back(std::make_unique<Shape>());
    shapes.push_back(std::make_unique<Box>());
    shapes.push_back(std::make_unique<Crate>());
    [&]<int... N>(std::integer_sequence<int, N...>) { (shapes.push_back(std::make_unique<Kind<N>>()), ...); }
    (std::make_integer_sequence<int, 24>{});
    for (int round = 0; round < 3; ++round) {
        for (const auto& s : shapes) {
            SCOPED_TRACE(testing::Message() << typeid(*s).name() << " round " << round);
            EXPECT_EQ(CachedCast<Box>(s.get()), dynamic_cast<Box*>(s.get()));
            EXPECT_EQ(CachedCast<Crate>(s.get()), dynamic_cast<Crate*>(s.get()));
            EXPECT_EQ(CachedCast<Part>(s.get()), dynamic_cast<Part*>(s.get()));
        }
    }
}

// From a second base, across to the first: the result lies at another
// offset than the pointer given, for each object of the type.
TEST(CachedCast, CrossesToAnotherBase) {
    Crate a, b;
    Loose loose;
    for (Part* p : {static_cast<Part*>(&a), static_cast<Part*>(&b), static_cast<Part*>(&loose)}) {
        EXPECT_EQ(CachedCast<Box>(p), dynamic_cast<Box*>(p));
        EXPECT_EQ(CachedCast<Shape>(p), dynamic_cast<Shape*>(p));
    }
    EXPECT_EQ(CachedCast<Box>(static_cast<Part*>(&b)), static_cast<Box*>(&b));
    EXPECT_EQ(CachedCast<Box>(static_cast<Part*>(nullptr)), nullptr);
}

}  // namespace
}  // namespace kv::trackview
