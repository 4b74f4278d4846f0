#pragma once
// The equaliser element (type keyword EQUALIZER): ten bands shown and edited
// by the equaliser control on a host form that covers the element's
// rectangle in its scene. The element itself draws nothing; every Paint
// re-places the form. Band changes by the user are stored in the element's
// persistence value and sent to the host as "EQ_CHANGED"; the host sets all
// bands with an EqValueString and reads single bands back.
#include <cstdint>
#include <memory>
#include <string>

#include "skin/widgets/MusicWidget.h"
#include "skin/widgets/kVEQ.h"

namespace kv::skin {

class ZkEQ : public MusicWidget {
public:
    ZkEQ();
    ~ZkEQ() override;

    void CreateElement(ZkElementContext& context) override;
    void Paint() override;
    void UnloadAll() override;
    void SetEQValues(const std::string& valuestring) override;
    std::string GetEQBandValue(int32_t band) override;
    // Every state looks the same: a change only re-places the form.
    void SetElementState(int32_t& State, bool Paintforceflag = false, bool fromfade = false) override;
    void PushMe(bool DoCalls = true) override;

    kVEQ* EQ() const { return eq_.get(); }
    // What the form reads and writes of the element.
    ZkInterface* GetInterface() const { return Interface(); }
    ZkPersistanceMaster2* GetPersistence() const { return Persistence(); }

private:
    std::unique_ptr<kVEQ> eq_;
};

}  // namespace kv::skin
