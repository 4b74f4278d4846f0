// Calls of the control's methods by name, for hosts that bind late: one
// table from each method's name to a handler that checks and converts the
// arguments.
#include <optional>

#include "activex/waveeditor/WaveEditorControl.h"

namespace kv::waveeditor {
namespace {

using Value = KvWaveEditorCtrl::Value;
using Args = std::vector<Value>;

// Takes an int32_t and nothing else: a double of 3.0 is refused, not rounded, so a host must send
// whole numbers as int32_t.
std::optional<int32_t> Long(const Value& v) {
    if (const auto* i = std::get_if<int32_t>(&v)) return *i;
    return std::nullopt;
}
// Wider than Long: float, double and int32_t all pass, so a host may send 1 where 1.0 is meant. A
// float holds 24 significant bits, so 16777217 arrives as 16777216.
std::optional<float> Float(const Value& v) {
    if (const auto* f = std::get_if<float>(&v)) return *f;
    if (const auto* d = std::get_if<double>(&v)) return float(*d);
    if (const auto* i = std::get_if<int32_t>(&v)) return float(*i);
    return std::nullopt;
}
// Points into the argument itself, or is null for another type. The pointer is good only until
// that argument is assigned or the vector changes.
const std::string* Text(const Value& v) { return std::get_if<std::string>(&v); }

using Handler = bool (*)(CKvWaveEditorCtrlCtrl&, Args&, Value&);
// One callable method. Invoke compares the argument count with arity before it calls run, which is
// why handlers index their arguments without a bounds check; arity must therefore cover the
// highest index a handler uses.
struct Method {
    std::string_view name;
    size_t arity;
    Handler run;
};

// Handlers of the shapes that recur.
template <void (CKvWaveEditorCtrlCtrl::*F)()>
bool Void(CKvWaveEditorCtrlCtrl& c, Args&, Value&) {
    (c.*F)();
    // The result is left as the caller passed it, since the method returns nothing.
    return true;
}
template <int32_t (CKvWaveEditorCtrlCtrl::*F)()>
bool LongResult(CKvWaveEditorCtrlCtrl& c, Args&, Value& r) {
    r = (c.*F)();
    return true;
}
template <int32_t (CKvWaveEditorCtrlCtrl::*F)(std::string_view)>
bool TextToLong(CKvWaveEditorCtrlCtrl& c, Args& a, Value& r) {
    const std::string* s = Text(a[0]);
    // Conversions are checked before the control is called, so a refused call changes neither the
    // control nor the result. The other converting handlers keep this order too.
    if (s == nullptr) return false;
    r = (c.*F)(*s);
    return true;
}
template <int32_t (CKvWaveEditorCtrlCtrl::*F)(int32_t)>
bool LongToLong(CKvWaveEditorCtrlCtrl& c, Args& a, Value& r) {
    const auto n = Long(a[0]);
    if (!n) return false;
    r = (c.*F)(*n);
    return true;
}
// Succeeds without looking at the arguments, for methods whose bodies in the control are empty.
// Invoke still checks the count: "PlaySound" with one string gives true, with no argument false.
bool Ignore(CKvWaveEditorCtrlCtrl&, Args&, Value&) { return true; }

// Two sets of names meet here: these are method names, while the text given to the UserFunction
// methods is looked up later in the command tables. "Cut" exists in both and does not do the same
// thing in each.
const Method kMethods[] = {
    {"UserFunction", 1, TextToLong<&CKvWaveEditorCtrlCtrl::UserFunction>},
    {"UserFunctionL", 2,
     [](CKvWaveEditorCtrlCtrl& c, Args& a, Value& r) {
         const std::string* s = Text(a[0]);
         const auto n = Long(a[1]);
         if (s == nullptr || !n) return false;
         r = c.UserFunctionL(*s, *n);
         return true;
     }},
    {"UserFunctionLL", 3,
     [](CKvWaveEditorCtrlCtrl& c, Args& a, Value& r) {
         const std::string* s = Text(a[0]);
         const auto x = Long(a[1]), y = Long(a[2]);
         if (s == nullptr || !x || !y) return false;
         r = c.UserFunctionLL(*s, *x, *y);
         return true;
     }},
    {"UserFunctionF", 2,
     [](CKvWaveEditorCtrlCtrl& c, Args& a, Value& r) {
         const std::string* s = Text(a[0]);
         // Goes through Float, so an int32_t parameter is accepted as well.
         const auto f = Float(a[1]);
         if (s == nullptr || !f) return false;
         r = c.UserFunctionF(*s, *f);
         return true;
     }},
    {"UserFunctionS", 2,
     [](CKvWaveEditorCtrlCtrl& c, Args& a, Value& r) {
         const std::string *s = Text(a[0]), *p = Text(a[1]);
         if (s == nullptr || p == nullptr) return false;
         r = c.UserFunctionS(*s, *p);
         return true;
     }},
    {"UserFunctionSSS", 4,
     [](CKvWaveEditorCtrlCtrl& c, Args& a, Value& r) {
         const std::string *s = Text(a[0]), *x = Text(a[1]), *y = Text(a[2]), *z = Text(a[3]);
         if (s == nullptr || x == nullptr || y == nullptr || z == nullptr) return false;
         r = c.UserFunctionSSS(*s, *x, *y, *z);
         return true;
     }},
    {"UserFuntionLLL", 4,
     [](CKvWaveEditorCtrlCtrl& c, Args& a, Value& r) {
         const std::string* s = Text(a[0]);
         const auto x = Long(a[1]), y = Long(a[2]), z = Long(a[3]);
         // Tests whether each number is present, not its value, so a parameter of 0 passes.
         if (s == nullptr || !x || !y || !z) return false;
         r = c.UserFuntionLLL(*s, *x, *y, *z);
         return true;
     }},
    {"Copy", 0, Void<&CKvWaveEditorCtrlCtrl::Copy>},
    {"Paste", 0, LongResult<&CKvWaveEditorCtrlCtrl::Paste>},
    {"Cut", 0, LongResult<&CKvWaveEditorCtrlCtrl::Cut>},
    {"Trim", 0, LongResult<&CKvWaveEditorCtrlCtrl::Trim>},
    {"Normalize", 0, LongResult<&CKvWaveEditorCtrlCtrl::Normalize>},
    {"InsertSilence", 0, LongResult<&CKvWaveEditorCtrlCtrl::InsertSilence>},
    {"SetSilence", 0, LongResult<&CKvWaveEditorCtrlCtrl::SetSilence>},
    {"SetSilencePerFX", 0, LongResult<&CKvWaveEditorCtrlCtrl::SetSilencePerFX>},
    {"FadeIn", 1, LongToLong<&CKvWaveEditorCtrlCtrl::FadeIn>},
    {"FadeOut", 1, LongToLong<&CKvWaveEditorCtrlCtrl::FadeOut>},
    {"SaveMix", 1, TextToLong<&CKvWaveEditorCtrlCtrl::SaveMix>},
    {"Save", 2,
     [](CKvWaveEditorCtrlCtrl& c, Args& a, Value& r) {
         const std::string* s = Text(a[0]);
         const auto h = Long(a[1]);
         if (s == nullptr || !h) return false;
         r = c.Save(*s, *h);
         return true;
     }},
    {"Load", 1, TextToLong<&CKvWaveEditorCtrlCtrl::Load>},
    {"SetColorWelle", 3, Ignore},
    {"SetColorBack", 2,
     [](CKvWaveEditorCtrlCtrl& c, Args& a, Value&) {
         const auto t = Long(a[0]), b = Long(a[1]);
         if (!t || !b) return false;
         c.SetColorBack(*t, *b);
         return true;
     }},
    {"Undo", 0, LongResult<&CKvWaveEditorCtrlCtrl::Undo>},
    {"Redo", 0, LongResult<&CKvWaveEditorCtrlCtrl::Redo>},
    {"GetMarkierung", 2,
     [](CKvWaveEditorCtrlCtrl& c, Args& a, Value&) {
         // The two arguments are outputs. The host must still pass two values to satisfy the
         // count, but their types do not matter, as both are overwritten with int32_t.
         int32_t s = 0, e = 0;
         c.GetMarkierung(s, e);
         a[0] = s;
         a[1] = e;
         return true;
     }},
    {"ZoomIn", 0, Ignore},
    {"ZoomOut", 0, Ignore},
    {"SelectAll", 0, Ignore},
    {"SavePart", 1, Ignore},
    {"PlaySound", 1, Ignore},
    {"StopSound", 0, Ignore},
    {"SetTimerElapse", 1, Ignore},
    {"EnableMouseWheel", 1, Ignore},
    {"SetColorMisc", 3, Ignore},
    {"SetScrollPosX", 2, Ignore},
    {"GetScrollPosX", 3,
     [](CKvWaveEditorCtrlCtrl& c, Args& a, Value&) {
         // Works as in GetMarkierung, with three output slots: view start, view end and total
         // length.
         int32_t s = 0, e = 0, t = 0;
         c.GetScrollPosX(s, e, t);
         a[0] = s;
         a[1] = e;
         a[2] = t;
         return true;
     }},
    {"SetScrollSpeed", 1, Ignore},
    {"GetZoom", 0,
     [](CKvWaveEditorCtrlCtrl& c, Args&, Value& r) {
         r = c.GetZoom();
         return true;
     }},
    {"EnableMouseActions", 1, Ignore},
    {"IsChanged", 0,
     [](CKvWaveEditorCtrlCtrl& c, Args&, Value& r) {
         // Turned into 1 or 0, so the result holds an int32_t and not a bool.
         r = int32_t(c.IsChanged() ? 1 : 0);
         return true;
     }},
    {"SetFaden", 1, Ignore},
    {"GetFaden", 0,
     [](CKvWaveEditorCtrlCtrl& c, Args&, Value& r) {
         // Stored as a float, whereas GetFaden2 below stores a double; a host reading the result
         // must expect the matching type.
         r = c.GetFaden();
         return true;
     }},
    {"GetFaden2", 0,
     [](CKvWaveEditorCtrlCtrl& c, Args&, Value& r) {
         r = c.GetFaden2();
         return true;
     }},
    {"GetDropFile", 0,
     [](CKvWaveEditorCtrlCtrl& c, Args&, Value& r) {
         r = c.GetDropFile();
         return true;
     }},
    {"LoadMix", 1, TextToLong<&CKvWaveEditorCtrlCtrl::LoadMix>},
    {"SetZoom", 1,
     [](CKvWaveEditorCtrlCtrl& c, Args& a, Value&) {
         // The value is in hundredths: the control multiplies it by 0.01 before it reaches the
         // view.
         const auto f = Float(a[0]);
         if (!f) return false;
         c.SetZoom(*f);
         return true;
     }},
    {"test", 0, Ignore},
    {"AboutBox", 0, Ignore},
};

}  // namespace

bool CKvWaveEditorCtrlCtrl::Invoke(std::string_view name, std::vector<Value>& args, Value& result) {
    // The first row with the name decides. A wrong count gives false at once and no later row is
    // tried, so a method cannot be overloaded by count here: "Copy" with one argument fails.
    for (const Method& m : kMethods)
        if (m.name == name) return args.size() == m.arity && m.run(*this, args, result);
    // False means an unknown name, a wrong count or a wrong type. A method that ran but failed
    // gives true with its own code in the result: UserFunction with an unknown command gives true
    // and 0.
    return false;
}

}  // namespace kv::waveeditor
