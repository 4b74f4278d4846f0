// The equaliser's band text, read and written.
#include "skin/widgets/EqValueString.h"

#include <gtest/gtest.h>

namespace kv::skin {
namespace {

TEST(EqValueString, ParsesPositionally) {
    struct Case {
        const char* text;
        EqBands bands;
    };
    const Case cases[] = {
        {"0$%$100$%$200$%$300$%$400$%$500$%$600$%$700$%$800$%$900", {0, 100, 200, 300, 400, 500, 600, 700, 800, 900}},
        // Spaces around a piece, fractions rounded halves to even.
        {" 12 $%$2.5$%$3.5$%$-1.5$%$999.6$%$ $%$x$%$1e3$%$0x10$%$7 ", {12, 2, 4, -2, 1000, 0, 0, 0, 0, 7}},
        // One separator only: band 1 finds none, and the 200 is lost.
        {"100$%$200", {100, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"", {}},
        {"$%$$%$$%$$%$$%$$%$$%$$%$$%$5", {0, 0, 0, 0, 0, 0, 0, 0, 0, 5}},
        // More than ten: the tenth takes the rest, which is no number.
        {"1$%$2$%$3$%$4$%$5$%$6$%$7$%$8$%$9$%$10$%$11", {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseEqValueString(c.text), c.bands) << c.text;
}

TEST(EqValueString, WritesTenValuesBetweenNineSeparators) {
    EqBands mid;
    mid.fill(500);
    EXPECT_EQ(MakeEqValueString(mid), "500$%$500$%$500$%$500$%$500$%$500$%$500$%$500$%$500$%$500");
    const EqBands ramp{0, 100, 200, 300, 400, 500, 600, 700, 800, 1000};
    EXPECT_EQ(ParseEqValueString(MakeEqValueString(ramp)), ramp);
}

TEST(EqValueString, PositionsInThousandths) {
    struct Case {
        float position;
        int32_t value;
    };
    for (const Case c :
         {Case{0.0f, 0}, Case{1.0f, 1000}, Case{0.3f, 300}, Case{0.0625f, 62}, Case{0.0635f, 64}, Case{0.5f, 500}}) {
        EXPECT_EQ(EqPositionToValue(c.position), c.value) << c.position;
    }
}

}  // namespace
}  // namespace kv::skin
