#pragma once
// The field tables of the record kinds (records.h) and the walks through
// them: the RAW codec, the text dump and the copy into transfer objects. Kept
// out of records.h, which most of the skin reads only for the record types:
// the tables and their checks are a large tuple of member pointers each, and
// cost a file that reads them half a second to a second of compile time.
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "kv/skin/records.h"

namespace kv::skin {

// One table per record kind, one row per field in the record's fixed order:
// the field's name and where it lives. The RAW codec, the text dump and the
// copy into transfer objects all walk records through these tables, so the
// order lives in this one place; a static check below keeps each table as
// long as its record.
template <typename R, typename F>
struct RecordField {
    const char* name;
    F R::*member;
};
template <typename R, typename F>
constexpr RecordField<R, F> FieldOf(const char* name, F R::*member) {
    return {name, member};
}
template <typename R>
struct RecordFields;

template <>
struct RecordFields<ZkApplicationRecord> {
    using R = ZkApplicationRecord;
    using Shared = ZkApplicationFields;
    static constexpr auto kList = std::tuple{
        FieldOf("name", &R::name),
        FieldOf("TextPath", &R::TextPath),
        FieldOf("Mypath", &R::Mypath),
        FieldOf("quicktipFont", &R::quicktipFont),
        FieldOf("quicktipfontsize", &R::quicktipfontsize),
        FieldOf("QuicktipBackColor", &R::QuicktipBackColor),
        FieldOf("QuicktipForeColor", &R::QuicktipForeColor),
        FieldOf("RawPath", &R::RawPath),
        FieldOf("PersistancePath", &R::PersistancePath),
        FieldOf("Helppath", &R::Helppath),
        FieldOf("BPM", &R::BPM),
        FieldOf("SPECIAL", &R::SPECIAL),
    };
};
template <>
struct RecordFields<ZkSceneRecord> {
    using R = ZkSceneRecord;
    using Shared = ZkSceneFields;
    static constexpr auto kList = std::tuple{
        FieldOf("name", &R::name),
        FieldOf("XMLpath", &R::XMLpath),
        FieldOf("RawButtonsPath", &R::RawButtonsPath),
        FieldOf("RawBitmapPath", &R::RawBitmapPath),
        FieldOf("State", &R::State),
        FieldOf("FIRSTELEMENTS", &R::FIRSTELEMENTS),
        FieldOf("SECONDELEMENTS", &R::SECONDELEMENTS),
        FieldOf("LASTELEMENTS", &R::LASTELEMENTS),
        FieldOf("windowName", &R::windowName),
        FieldOf("windowMask", &R::windowMask),
        FieldOf("windowWidth", &R::windowWidth),
        FieldOf("windowTop", &R::windowTop),
        FieldOf("windowHeight", &R::windowHeight),
        FieldOf("windowLeft", &R::windowLeft),
        FieldOf("TextFile", &R::TextFile),
        FieldOf("iniFile", &R::iniFile),
        FieldOf("Slide", &R::Slide),
        FieldOf("SPECIAL", &R::SPECIAL),
    };
};
template <>
struct RecordFields<ZkElementRecord> {
    using R = ZkElementRecord;
    using Shared = ZkElementFields;
    static constexpr auto kList = std::tuple{
        FieldOf("Slide", &R::Slide),
        FieldOf("buttonname", &R::buttonname),
        FieldOf("scene", &R::scene),
        FieldOf("Buttonsubtyp", &R::Buttonsubtyp),
        FieldOf("QuickTip", &R::QuickTip),
        FieldOf("QuicktipWait", &R::QuicktipWait),
        FieldOf("Cursor", &R::Cursor),
        FieldOf("State", &R::State),
        FieldOf("ResizeAlignment", &R::ResizeAlignment),
        FieldOf("ResizeDirection", &R::ResizeDirection),
        FieldOf("ResizeMode", &R::ResizeMode),
        FieldOf("ResizePattern_P", &R::ResizePattern_P),
        FieldOf("ResizePattern_A", &R::ResizePattern_A),
        FieldOf("ResizePattern_PR", &R::ResizePattern_PR),
        FieldOf("ResizePattern_AR", &R::ResizePattern_AR),
        FieldOf("ResizePattern_SCROLLHEAD", &R::ResizePattern_SCROLLHEAD),
        FieldOf("ResizePattern_SCROLLBG", &R::ResizePattern_SCROLLBG),
        FieldOf("ClickMaskPath", &R::ClickMaskPath),
        FieldOf("Invisible", &R::Invisible),
        FieldOf("Active", &R::Active),
        FieldOf("Passive", &R::Passive),
        FieldOf("PassiveRollover", &R::PassiveRollover),
        FieldOf("ActiveRollover", &R::ActiveRollover),
        FieldOf("left", &R::left),
        FieldOf("top", &R::top),
        FieldOf("width", &R::width),
        FieldOf("height", &R::height),
        FieldOf("FunctionName", &R::FunctionName),
        FieldOf("FunctionValue", &R::FunctionValue),
        FieldOf("SHORTCUT", &R::SHORTCUT),
        FieldOf("Pointerposition", &R::Pointerposition),
        FieldOf("Phases", &R::Phases),
        FieldOf("Defaultphase", &R::Defaultphase),
        FieldOf("min", &R::min),
        FieldOf("max", &R::max),
        FieldOf("Med", &R::Med),
        FieldOf("Pointermin", &R::Pointermin),
        FieldOf("Pointermax", &R::Pointermax),
        FieldOf("PointerMed", &R::PointerMed),
        FieldOf("orientation", &R::orientation),
        FieldOf("PoinerWidth", &R::PoinerWidth),
        FieldOf("Pointerheight", &R::Pointerheight),
        FieldOf("UpperCurve", &R::UpperCurve),
        FieldOf("LowerCurve", &R::LowerCurve),
        FieldOf("SPECIAL", &R::SPECIAL),
        FieldOf("RadioGroup", &R::RadioGroup),
        FieldOf("Direction", &R::Direction),
        FieldOf("StartWert", &R::StartWert),
        FieldOf("Persistent", &R::Persistent),
        FieldOf("Behave", &R::Behave),
        FieldOf("Order", &R::Order),
        FieldOf("MausPos", &R::MausPos),
        FieldOf("MausPosX", &R::MausPosX),
        FieldOf("MausPosY", &R::MausPosY),
        FieldOf("fadeStartTime", &R::fadeStartTime),
        FieldOf("ScrollerCornerLT", &R::ScrollerCornerLT),
        FieldOf("ScrollerCornerRB", &R::ScrollerCornerRB),
        FieldOf("ScrollerBackground", &R::ScrollerBackground),
        FieldOf("ScrollerHeadLT", &R::ScrollerHeadLT),
        FieldOf("ScrollerHeadRB", &R::ScrollerHeadRB),
        FieldOf("ScrollerHead", &R::ScrollerHead),
        FieldOf("ScrollerHeadOffset", &R::ScrollerHeadOffset),
        FieldOf("ScrollerHeadMinSize", &R::ScrollerHeadMinSize),
        FieldOf("ChildIndex", &R::ChildIndex),
    };
};
template <>
struct RecordFields<ZkBitmapRecord> {
    using R = ZkBitmapRecord;
    using Shared = ZkBitmapFields;
    static constexpr auto kList = std::tuple{
        FieldOf("scene", &R::scene),         FieldOf("SubTyp", &R::SubTyp), FieldOf("name", &R::name),
        FieldOf("Font", &R::Font),           FieldOf("Size", &R::Size),     FieldOf("Color", &R::Color),
        FieldOf("Alignment", &R::Alignment), FieldOf("style", &R::style),   FieldOf("orientation", &R::orientation),
        FieldOf("text", &R::text),           FieldOf("left", &R::left),     FieldOf("top", &R::top),
        FieldOf("width", &R::width),         FieldOf("height", &R::height), FieldOf("Path", &R::Path),
        FieldOf("loaded", &R::loaded),       FieldOf("memdc", &R::memdc),   FieldOf("data", &R::data),
        FieldOf("pitch", &R::pitch),
    };
};

// Visits every field of a record in its fixed order with (name, field&).
template <typename R, typename F>
void ForEachField(R& r, F&& f) {
    std::apply([&](const auto&... field) { (f(field.name, r.*(field.member)), ...); },
               RecordFields<std::remove_const_t<R>>::kList);
}

namespace detail {
// Converts to any field type; only named in unevaluated checks.
struct AnyField {
    template <typename T>
    operator T() const;
};
// How many members a record has: the most initialisers it takes.
template <typename T, typename... A>
consteval std::size_t MemberCount() {
    if constexpr (requires { T{A{}..., AnyField{}}; })
        return MemberCount<T, A..., AnyField>();
    else
        return sizeof...(A);
}
// A record's members are its shared fields (one base, counted once as a whole
// by MemberCount<R>) and its own lists.
template <typename R>
constexpr bool kTableCoversRecord = std::tuple_size_v<decltype(RecordFields<R>::kList)> ==
                                    MemberCount<typename RecordFields<R>::Shared>() + MemberCount<R>() - 1;
}  // namespace detail

static_assert(detail::kTableCoversRecord<ZkApplicationRecord>, "a field of the application record is not in its table");
static_assert(detail::kTableCoversRecord<ZkSceneRecord>, "a field of the scene record is not in its table");
static_assert(detail::kTableCoversRecord<ZkElementRecord>, "a field of the element record is not in its table");
static_assert(detail::kTableCoversRecord<ZkBitmapRecord>, "a field of the bitmap record is not in its table");

// Copies every field of a record that the transfer object shares with it, in
// the field table's order; the record's lists are left to the caller.
namespace detail {
template <typename R, typename T, typename F>
void CopySharedField(const R& from, T& to, const F& f) {
    if constexpr (requires { to.*(f.member) = from.*(f.member); }) to.*(f.member) = from.*(f.member);
}
// Walks the table by index rather than through std::apply and a lambda: the
// lambda's type would carry the library's C++ name into standard-library
// instantiations that the export list cannot keep inside.
template <typename R, typename T, std::size_t... I>
void CopySharedFieldsAt(const R& from, T& to, std::index_sequence<I...>) {
    (CopySharedField(from, to, std::get<I>(RecordFields<R>::kList)), ...);
}
}  // namespace detail

template <typename R, typename T>
void CopySharedFields(const R& from, T& to) {
    detail::CopySharedFieldsAt(from, to,
                               std::make_index_sequence<std::tuple_size_v<decltype(RecordFields<R>::kList)>>{});
}

}  // namespace kv::skin
