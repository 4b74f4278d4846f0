/*
 * Checks small value types: which parameter types count as stored, that an empty UNIPARAM is zero
 * throughout, and how document information is copied. Assigning a CDocInfo shares the texts, while
 * KvCopyInfoText writes one into the caller's buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <new>

#include "common/DocInfo.h"
#include "common/UniParam.h"

TEST(ParamValues, OnlyIntDoubleAndTextAreStored) {
    EXPECT_TRUE(IsStoredParamType(PT_INT));
    EXPECT_TRUE(IsStoredParamType(PT_DOUBLE));
    EXPECT_TRUE(IsStoredParamType(PT_STRING));
    EXPECT_FALSE(IsStoredParamType(PT_POINTER));
    EXPECT_FALSE(IsStoredParamType(7));
    EXPECT_EQ(UniDouble(2.5).dVal, 2.5);
    EXPECT_EQ(UniInt(-3).iVal, -3);
}

// Made over bytes that are not zero, as a value on a used stack is.
TEST(ParamValues, AnEmptyValueIsZeroInEveryMember) {
    alignas(UNIPARAM) unsigned char place[sizeof(UNIPARAM)];
    for (bool braces : {true, false}) {
        std::memset(place, 0xA5, sizeof place);
        // Without braces the object is only default-initialised, so the 0xA5 bytes would show
        // through if the type did not set its members itself.
        const UNIPARAM* v = braces ? new (place) UNIPARAM{} : new (place) UNIPARAM;
        EXPECT_EQ(v->iVal, 0) << braces;
        EXPECT_EQ(v->dVal, 0.0) << braces;
        EXPECT_EQ(v->pVal, nullptr) << braces;
    }
}

TEST(DocInfo, AssignmentCopiesPointersNotTexts) {
    char date[] = "2026-12-16";
    CDocInfo a;
    a.date = date;
    a.app = KVGUID{{1, 2, 3, 4}};
    CDocInfo b;
    b = a;
    // This compares addresses, not letters, so the text has to outlive both objects.
    EXPECT_EQ(b.date, date);
    EXPECT_EQ(b.app, a.app);
    EXPECT_EQ(b.author, nullptr);
}

TEST(DocInfo, CopyOutSkipsUnsetFields) {
    char buffer[16] = "xxxxxxxxxxxxxxx";
    KvCopyInfoText(nullptr, "ignored");  // must not write anywhere
    KvCopyInfoText(buffer, "mix");
    EXPECT_STREQ(buffer, "mix");
    // A missing text empties the buffer, so the caller does not see the old content.
    KvCopyInfoText(buffer, nullptr);
    EXPECT_STREQ(buffer, "");
}
