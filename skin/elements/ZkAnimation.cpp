/*
 * Plays a strip of numbered frames between the passive and active states, timed by the services'
 * clock. A press goes through PushMe to OrganiseAnimation, which enters the element's index in the
 * on or off collection and notes the start time. The step methods then work out the frame from the
 * elapsed time and answer false when the run is over. State changes go through SetStatus, which
 * also picks the resting frame and stores the state word; it does not draw, so callers paint
 * themselves.
 */
#include "skin/elements/ZkAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "skin/elements/RecordRows.h"
#include "skin/elements/ZkButton.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/engine/ZkSceneWindow.h"

namespace kv::skin {

namespace {

// A number special: counts only when the whole text reads as a finite number
// that fits a 32-bit integer once rounded (halves to even).
bool ReadNumber(const std::string& text, int32_t& out) {
    // On every failure out is left untouched, so the field being read keeps the value it had.
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
    // Trailing blanks are allowed, so "12 " counts and "12px" does not. strtod also reads "inf"
    // and "nan", which the finite test turns away.
    if (end == text.c_str() || end == nullptr || *end != '\0' || !std::isfinite(v)) return false;
    const double r = std::nearbyint(v);
    // Checked before the cast, because converting a double outside the int32_t range is undefined
    // behaviour.
    if (r < -2147483648.0 || r > 2147483647.0) return false;
    out = int32_t(r);
    return true;
}

}  // namespace

ZkAnimation::~ZkAnimation() = default;

void ZkAnimation::CreateElement(ZkElementContext& c) {
    framesPerSecond_ = kDefaultFramesPerSecond;
    ActualPhase = 1;
    // A context without a collection keeps the one set earlier through SetAnimationColls.
    if (c.AnimationOnColl != nullptr) onColl_ = c.AnimationOnColl;
    if (c.AnimationOffColl != nullptr) offColl_ = c.AnimationOffColl;
    const ZkTransferbutton* record = TakeContext(c);
    if (record == nullptr) return;
    const ZkTransferbutton& r = *record;
    // Patterns without a surface are left out, so a position in patterns_ does not tell which
    // pattern it holds.
    for (const std::string* p : {&r.ResizePattern_P, &r.ResizePattern_A, &r.ResizePattern_PR, &r.ResizePattern_AR})
        if (auto b = MakeSurface(*p)) patterns_.push_back(std::move(b));
    ForEachShortcut(r, [&](const std::string& name, const std::string& value) { AddShortCut(name, value); });
    ForEachSpecial(r, [&](const std::string& name, const std::string& value) {
        AddSpecial(name, value);
        const bool yes = cp1252::EqualNoCase(value, "TRUE");
        if (cp1252::EqualNoCase(name, "Animation")) {
            if (!value.empty()) strip_ = MakeSurface(value);
        } else if (cp1252::EqualNoCase(name, "Phases")) {
            ReadNumber(value, Phases);
        } else if (cp1252::EqualNoCase(name, "ActivePhase")) {
            // A readable number also switches on ActiveElement, without which CheckStripHit
            // refuses every point.
            if (ReadNumber(value, ActivePhase)) ActiveElement = true;
        } else if (cp1252::EqualNoCase(name, "PassivePhase")) {
            ReadNumber(value, PassivePhase);
        } else if (cp1252::EqualNoCase(name, "REMOTED")) {
            Remoted = yes;
        } else if (cp1252::EqualNoCase(name, "NOTOUCH")) {
            NoTouch = yes;
        } else if (cp1252::EqualNoCase(name, "ONEWAY")) {
            OneWay = yes;
        }
    });
    // Has to be known before SetStatus, which writes the state word into this set.
    persistenceSet_ = BPersistenz.empty() ? 0 : ZkPersistanceMaster2::CPersistenz(BPersistenz);
    // Comes after the specials, because SetStatus copies PassivePhase or ActivePhase into
    // ActualPhase. For a persisted element it also writes the start state back to the store.
    SetStatus(StoredOrRecordState(r.State));
}

void ZkAnimation::SetAnimationColls(NameIndex<int32_t>* onColl, NameIndex<int32_t>* offColl) {
    onColl_ = onColl;
    offColl_ = offColl;
}

uint32_t ZkAnimation::Now() { return services_ ? services_->Now() : 0; }

void ZkAnimation::SendCommand() {
    if (services_) services_->Command(BFunctionName, BFunctionValue, BName, elementIndex_);
}

// ---------------------------------------------------------------- drawing

void ZkAnimation::LoadGraphics(ZkSourceMaster* sourcemaster) {
    if (strip_) strip_->LoadGraphics(sourcemaster, false);
    for (auto& p : patterns_) p->LoadGraphics(sourcemaster, false);
}

void ZkAnimation::Paint() {
    // The surface clamps the frame into 1..Phases, so a frame number naming no
    // frame draws the nearest one and never rows outside the picture.
    if (strip_) strip_->Paint(Canvas::Of(canvas_), *this, 0, 0, true);
}

void ZkAnimation::SetPhase(int32_t phase) {
    ActualPhase = phase;
    Paint();
}

void ZkAnimation::PaintSilent(int32_t& State) {
    SetStatus(State);
    Paint();
}

void ZkAnimation::SetFramesPerSecond(double frames) {
    // Zero, negative and non-finite rates are ignored and the previous rate stays.
    if (std::isfinite(frames) && frames > 0) framesPerSecond_ = frames;
}

// ---------------------------------------------------------------- state

void ZkAnimation::SetStatus(int32_t state) {
    BStatus = state;
    // The rollover states get no word: they change BStatus alone, and both the frame and the
    // stored value stay as they were.
    const char* word = nullptr;
    if (state == kPassive) {
        ActualPhase = PassivePhase;
        word = "passive";
    } else if (state == kActive) {
        ActualPhase = ActivePhase;
        word = "active";
    } else if (state == kInvisible) {
        ActualPhase = InvisiblePhase;
        word = "invisible";
    }
    if (word != nullptr && !BPersistenz.empty() && persistence_ != nullptr)
        persistence_->SetPersistantValue(persistenceSet_, BName, word);
}

void ZkAnimation::SetElementState(int32_t& State, bool Paintforceflag, bool /*fromfade*/) {
    if (!Paintforceflag && State == BStatus) return;
    SetStatus(State);
    Paint();
}

void ZkAnimation::SetElementStateLoud(int32_t& State, bool Paintforceflag) {
    if (!Paintforceflag && State == BStatus) return;
    SetStatus(State);
    Paint();
    // Sent last, when the new state is already stored and drawn. An unforced call with the current
    // state returns above and sends nothing.
    SendCommand();
}

void ZkAnimation::StopAnimations() {
    if (onColl_ != nullptr) onColl_->Remove(IndexKey(elementIndex_));
    if (offColl_ != nullptr) offColl_->Remove(IndexKey(elementIndex_));
}

void ZkAnimation::ResetAnimation(const std::string& State) {
    // The element leaves both collections first, so a run in progress does not move the frame on
    // from the state set below.
    StopAnimations();
    int32_t s = StateNameToNumber(State);
    // Forced, because BStatus keeps its old value for most of a run: a reset to passive in mid-run
    // would otherwise count as no change and leave the strip on a middle frame.
    SetElementState(s, true);
}

void ZkAnimation::ResetAnimationLoud(const std::string& State) {
    StopAnimations();
    int32_t s = StateNameToNumber(State);
    SetElementStateLoud(s, true);
}

void ZkAnimation::ResetElement() {
    if (BStatus == kPassive) return;
    int32_t s = kPassive;
    SetElementState(s, true);
}

void ZkAnimation::ResetRadioGroup(const std::string& RadioGroupName) {
    if (cp1252::EqualNoCase(RadioGroupName, BRadiogroup) && BStatus == kActive) ResetElement();
}

// ---------------------------------------------------------------- mouse

bool ZkAnimation::CheckStripHit(int32_t x, int32_t y) const {
    // The edges are excluded: with left 10 and width 50, x hits from 11 to 59.
    return BLeft < x && x < BLeft + BWidth && BTop < y && y < BTop + BHeight && ActiveElement && BStatus != kInvisible;
}

bool ZkAnimation::MausMoveCheck(int32_t& /*mausx*/, int32_t& /*mausy*/, int32_t /*Button*/, int32_t /*Shift*/) {
    return false;
}

bool ZkAnimation::MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t& /*Button*/, int32_t& /*Shift*/,
                                bool /*itsme*/) {
    if (NoTouch) return false;
    if (!CheckStripHit(mausx, mausy)) return false;
    PushMe(true);
    return true;
}

bool ZkAnimation::MausUpCheck(int32_t& mausx, int32_t& mausy, bool /*itsme*/) { return CheckStripHit(mausx, mausy); }

void ZkAnimation::PushMe(bool DoCalls) {
    // The run is set up before the command goes out, but BStatus still holds the old state then;
    // the step methods change it later.
    OrganiseAnimation();
    if (DoCalls) SendCommand();
}

void ZkAnimation::OrganiseAnimation() {
    if (BStatus == kPassive) {
        // The index is entered once, but the start time is renewed on every push. A push while the
        // strip still counts as passive therefore starts the run again from its beginning.
        // Rollover and invisible states start nothing.
        if (onColl_ != nullptr && !onColl_->Has(IndexKey(elementIndex_)))
            onColl_->Add(IndexKey(elementIndex_), elementIndex_);
        animationOnStartTime = int32_t(Now());
    } else if (BStatus == kActive) {
        if (offColl_ != nullptr && !offColl_->Has(IndexKey(elementIndex_)))
            offColl_->Add(IndexKey(elementIndex_), elementIndex_);
        animationOffStartTime = int32_t(Now());
    }
}

// ---------------------------------------------------------------- the main loop's steps

bool ZkAnimation::DoAnimationOnControl() {
    // Without a frame there is nothing to play: the strip arrives at once.
    if (Phases < 1) {
        SetStatus(kActive);
        Paint();
        return false;
    }
    const double a = double(Elapsed(Now(), animationOnStartTime));
    // b falls from 1000 at the start to 0 at the full duration. With 10 phases and a quarter of
    // the time gone, b = 750, c = 0.75 and k = floor(0.25 * 10) + 1 = 3.
    const int32_t b = RoundHalfEven((1.0 - a / Duration()) * 1000.0);
    const float c = float(b) / 1000.0f;
    const int64_t k = int64_t(std::floor((1.0 - double(c)) * Phases)) + 1;
    if (k >= Phases) {
        // The last frame is drawn before SetStatus moves ActualPhase on to ActivePhase, so it
        // stays on screen until the next paint. With 10 phases this happens once nine tenths of
        // the time have passed.
        ActualPhase = Phases;
        Paint();
        SetStatus(kActive);
    } else if (k != ActualPhase) {
        ActualPhase = int32_t(k);
        Paint();
    }
    // Reaching the last frame does not end the run; it ends when b rounds below 0, just after the
    // full duration.
    return b >= 0;
}

bool ZkAnimation::DoAnimationOffControl() {
    if (Phases < 1) {
        SetStatus(kPassive);
        Paint();
        return false;
    }
    const double a = double(Elapsed(Now(), animationOffStartTime));
    // Here b rises from 0 to 1000 and the frames count down: with 10 phases and a quarter of the
    // time gone, c = 0.25 and k = 10 - floor(2.5) = 8.
    const int32_t b = RoundHalfEven(a / Duration() * 1000.0);
    const float c = float(b) / 1000.0f;
    const int64_t k = Phases - int64_t(std::floor(double(c) * Phases));
    if (k <= 0) {
        // k reaches 0 only at the full duration. The resting frame is set by hand because Paint
        // comes before SetStatus.
        ActualPhase = PassivePhase;
        Paint();
        SetStatus(kPassive);
    } else if (k != ActualPhase) {
        ActualPhase = int32_t(k);
        Paint();
    }
    return b <= 1000;
}

void ZkAnimation::StartAnim() {
    int32_t s = BStatus;
    if (BStatus == kPassive || BStatus == kPassiveRollover)
        s = kPassiveRollover;
    else if (BStatus == kActive)
        s = kActiveRollover;
    // An element already in a rollover state is not set again; only its clock restarts below.
    if (s != BStatus) SetElementState(s, true);
    BFadestarttime = int32_t(Now());
}

bool ZkAnimation::DoAnimControl(int32_t mausx, int32_t mausy) {
    constexpr double kRest = 240.0;
    // e is negative during the first 240 ms, a rest before any frame moves, and then runs to 240
    // while the frames play.
    const double e = double(Elapsed(Now(), BFadestarttime)) - kRest;
    if (e > 0) AnimationActiveFlag = -1;
    // Once the rest is over the flag is set and the pointer is no longer tested, so the frames
    // play on even if it has left.
    if (AnimationActiveFlag != -1 && !CheckStripHit(mausx, mausy)) {
        int32_t s = kPassive;
        SetElementState(s, true);
        return false;
    }
    // g is 2000 at the start, 1000 when the rest ends and 0 at 480 ms. At 360 ms with 10 phases, g
    // = 500 and k = floor(5) + 1 = 6.
    const int32_t g = RoundHalfEven((1.0 - e / kRest) * 1000.0);
    const float c = float(g) / 1000.0f;
    if (g < 0) return false;
    // Only the rollover states play frames; the others just wait for the time to run out.
    if (BStatus == kPassive || BStatus == kActive || BStatus == kInvisible) return true;
    const int64_t k = int64_t(std::floor((1.0 - double(c)) * Phases)) + 1;
    if (k < 1) {
        ActualPhase = 1;
        return true;
    }
    // At g = 0 the formula gives Phases + 1, one past the last frame, so that case is set
    // directly.
    ActualPhase = g == 0 ? Phases : int32_t(k);
    Paint();
    return true;
}

// ---------------------------------------------------------------- host calls and shutdown

ZkValue ZkAnimation::UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) {
    return PassDrop(FunctionName, values, DragDropEnabled);
}

void ZkAnimation::UnloadAll() {
    if (strip_) strip_->UnloadAll();
    strip_.reset();
    for (auto& p : patterns_) p->UnloadAll();
    patterns_.clear();
    // The collections belong to others and only the pointers are dropped. The element's index
    // stays in them unless StopAnimations ran before.
    onColl_ = offColl_ = nullptr;
    ReleaseLinks();
    // Each list is cut to one blank entry, not emptied.
    specials_.assign(1, {});
    shortcuts_.assign(1, {});
}

}  // namespace kv::skin
