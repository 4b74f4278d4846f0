#pragma once
// The bridge's model of one stroke (one note of a pattern clip): its document
// handles and a small table of numbered parameters, some mirrored to a
// parameter of the stroke object.

#include <memory>
#include <utility>
#include <vector>

#include "common/ModuleInterfaces.h"

// Marks a missing stroke value, both in results and in arguments.
inline constexpr double NO_VALUE = 268435455.0;

struct StrokeParam {
    // The parameter numbers.
    static constexpr int Row = 0;
    static constexpr int Step = 1;
    static constexpr int Accent = 2;
    static constexpr int Slide = 3;
    static constexpr int PadLink = 5;
    static constexpr int Length = 6;

    StrokeParam() = default;
    StrokeParam(int i, double v, const KVGUID& doc = KVGUID{}) : index(i), value(v), docParam(doc) {}

    int index = 0;
    double value = 0.0;
    KVGUID docParam{};         // all zero: the value lives only here
    void* padEntry = nullptr;  // PadLink: the pad object's entry inside the stroke
};

class StrokeRecord {
public:
    StrokeRecord() = default;
    StrokeRecord(const StrokeRecord&) = delete;
    StrokeRecord& operator=(const StrokeRecord&) = delete;

    // The value of that parameter, or NO_VALUE when the stroke has none.
    double GetParam(int index) const;
    // Changes an existing parameter (and its document mirror); nothing for a missing index.
    void SetParam(ILoaderTarget* doc, double value, int index);
    // Stores the descriptor under the index (replacing one stored there); with
    // a document interface, writes its mirror: the value, or the descriptor's
    // own value when the value is NO_VALUE.
    void AddParam(ILoaderTarget* doc, std::unique_ptr<StrokeParam> param, int index, double value);
    const StrokeParam* FindParam(int index) const;

    void* object = nullptr;
    KVGUID type{};
    void* entry = nullptr;

private:
    using Entry = std::pair<int, std::unique_ptr<StrokeParam>>;
    const Entry* Find(int index) const;

    // By index; a stroke has a handful, which a load reads for every stroke
    // of a song: one block, not a node each.
    std::vector<Entry> params_;
};
