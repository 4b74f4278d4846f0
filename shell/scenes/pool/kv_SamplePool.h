#pragma once
// The sample pool scene: category buttons beside the work scene that fill
// the archive view, one remembered button per group of scenes, sort modes,
// a scroll place per category, line steps, and renaming and deleting the
// user's own samples through the message box. It owns the sample database.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "shell/scenes/SceneModules.h"
#include "shell/scenes/pool/PoolPanels.h"
#include "shell/state/ShellState.h"
#include "shell/state/allSamples.h"

namespace kv::shell {

class SceneOrganizer;

class kv_SamplePool final : public SamplePool {
public:
    // Receivers of the message box's answers.
    static constexpr int32_t kRenameAnswer = 7;
    static constexpr int32_t kDeleteAnswer = 16;
    static constexpr int32_t kButtons = 46;

    kv_SamplePool(ShellState& shell, SceneOrganizer*& organizer, const SceneModules& modules);

    allSamples samples;
    std::string sortMode = "NO";
    int32_t SAMPLE_WINDOW_I = 0, MYSOUNDS_I = 0, BEATS_I = 0, KICK_I = 0, ACID_I = 0, SAMPLES_I = 0, SOUNDS_I = 0,
            BACKGROUNDS_01_I = 0, NORMAL_KONTEXT_I = 0, IMPORT_KONTEXT_I = 0;
    int32_t archivLeft = 0, archivTop = 0, archivWidth = 0, archivHeight = 0;
    std::string habIchSchon;

    // ---- the web archive and explorer panels over the archive view
    // The forms, made at their first use (none: the button shows nothing).
    std::function<std::unique_ptr<ArchivePanel>()> newArchivPanel;
    std::function<std::unique_ptr<ExplorerPanel>()> newExplorerPanel;
    bool archivDa = false, explorerDa = false;
    // The explorer's list and tree colour (0x00BBGGRR) and its patterns.
    static constexpr uint32_t kExplorerBack = 0xD0EFFF;
    // The archive's page on its server.
    static constexpr const char* kArchivePage = "/software/int/soundarchive.hbs";
    // The archive page's address: the server of the persistence key
    // "ArchiveServer" (set 2), else the skin's ARCHIVESERVER; empty when
    // neither names one (the offline page only).
    std::string OnlineArchiveAddress();
    void ShowArchiv();
    void HideArchiv();
    void HideExplorer();
    ArchivePanel* Archiv() const { return archivForm_.get(); }
    ExplorerPanel* Ex() const { return exForm_.get(); }

    void FirstInit() override;
    void SecondInit() override;
    int32_t TakeCommand(const std::string& befehl, const std::string& befehlvalue, const std::string& elementName,
                        int32_t elementIndex, int32_t scrollValue) override;
    void ChangePool(const std::string& scene, bool machEsEinfach) override;
    void SetPoolDefaults() override;
    void OrganizeContextMenu(const std::string& key) override;
    void DLT001_SampleName_Answer(int32_t answer, const std::string& newName) override;
    void DLS005_DeleteSample_Answer(int32_t answer) override;
    int32_t LineUpPool() override;
    int32_t LineDownPool() override;
    void PlayerStop() override;
    allSamples* Samples() override { return &samples; }

    // ---- what the main loop asks
    // A double click in the archive view: the clicked sample plays.
    void PreviewClicked();
    // A right click in the archive view: the menu that fits the category.
    void ArchiveRightClick();
    // The loop clicked in the archive view: its whole name on the title line.
    void ShowClickedName();
    // The message about damaged database records, once after start-up.
    void ReportDamage();

    // ---- the shell's start-up, passes and keys (PoolShell.cpp)
    // The archive view's flags, which the bridge raises and the passes reset.
    int32_t archiveLeftFlag = 0, archiveRightFlag = 0, archivePreviewFlag = 0;
    int32_t clipClickedFlag = 0, archiveClickedFlag = 0;
    // The audio side's half of the pool: the block file, the archive view in
    // the pool scene, the flags.
    void StartPool(const std::string& arrangerConstants);
    // One pass: the preview and the menus the archive view asks for, and
    // once the message about a damaged database.
    void PoolPass();
    // Arrow up and down and Delete while the pool is shown; true when taken.
    bool PoolKey(int32_t keyCode);
    static constexpr int32_t kKeyUp = 38, kKeyDown = 40, kKeyDelete = 46;

    // For tests and the main loop.
    int32_t ScrollPos(int32_t category) const;
    int32_t TRICK_I() const { return trick_; }

private:
    enum class Group { None, Main, Groove, Bass, Chord, Hyper, Animator };
    int32_t& Choice(Group g);
    static Group GroupOfScene(const std::string& scene);
    void SelectGroup(int32_t category);
    void PrepareArchiv();
    void PrepareExplorer();
    void ShowExplorer();
    uint64_t PoolWindow() const;
    // The rename box; a text and an entry of their own when it asks again.
    void AskNewSampleName(const std::string& displayName);
    void AskDeleteSample();
    void Seek(int32_t category);
    void ShowText(const std::string& text);
    int32_t Element(const char* name) const;
    int32_t Tracks(int32_t category) const;

    ShellState& shell_;
    SceneOrganizer*& organizer_;
    const SceneModules& modules_;
    PreviewPlayer silentPlayer_;
    std::array<int32_t, kButtons + 1> buttonColl_{};  // pool button number -> element
    std::array<int32_t, 13> hide_{};                  // SP_HIDE_01 .. 12
    int32_t close_ = 0, trick_ = 0, scroll_ = 0, background_ = 0, title_ = 0;
    int32_t mainChoice_ = 0, grooveChoice_ = 0, hyperChoice_ = 0, bassChoice_ = 0, chordChoice_ = 0,
            animatorChoice_ = 0;
    bool forceSelect_ = false;
    std::array<double, 33> groupScrollPos_{};
    std::string oldSampleName_;
    bool damageReported_ = false;
    bool archivLoaded_ = false, explorerLoaded_ = false;
    std::unique_ptr<ArchivePanel> archivForm_;
    std::unique_ptr<ExplorerPanel> exForm_;
};

}  // namespace kv::shell
