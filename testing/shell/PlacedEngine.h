/*
 * Adds to the recorders what a test of the shell's state needs to steer: rectangles, stored
 * settings, the mouse button, and drags and drops, all held in public fields. The engine falls
 * back to the base class for places a test did not give, while the bridge writes its lines to a
 * list of its own, apart from the inherited calls. StateRig joins both to one ShellState and then
 * builds the scene objects and the matrix over it, in that order.
 */
#pragma once
// The recording engine with elements placed where a test puts them (others
// where the recorder puts them) and a bridge that records the transport.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/core/SceneStubs.h"
#include "shell/core/UniMatrix.h"
#include "testing/shell/Recorders.h"

namespace kv::shell::test {

class PlacedEngine : public RecordingEngine {
public:
    std::map<std::string, Rect4> rects;
    bool leftButton = false;
    // Looks the element up by name, so a test can set a rectangle before or after the element gets
    // its index. Without an entry the base answers from the index, for example {5, 6, 7, 8} for
    // element 5.
    Rect4 ElementRect(int32_t e) override {
        const auto it = rects.find(NameOf(e));
        return it == rects.end() ? RecordingEngine::ElementRect(e) : it->second;
    }
    bool LeftButtonDown() override { return leftButton; }
    // Scenes' places in MAIN by the organizer's scene index (others as the
    // recorder places them by name).
    std::map<int32_t, Rect4> sceneRectsByIndex;
    Rect4 SceneRect(int32_t scene) override {
        const auto it = sceneRectsByIndex.find(scene);
        return it == sceneRectsByIndex.end() ? RecordingEngine::SceneRect(scene) : it->second;
    }

    // Persistence sets as key/value maps (keys as written).
    std::map<int32_t, std::map<std::string, std::string>> persisted;
    std::vector<std::string> phases;
    // Walks the set and compares with SameName instead of using the map's own lookup, so the
    // spelling that was written need not be the one asked for. The first match in map order wins;
    // an unknown key gives an empty string. A set that was never written is created empty by the
    // read.
    std::string GetPersistantValue(const std::string& key, int32_t set) override {
        for (const auto& [k, v] : persisted[set])
            if (SameName(k, key)) return v;
        return {};
    }
    void SetPersistantValue(int32_t set, const std::string& key, const std::string& value) override {
        persisted[set][key] = value;
    }
    std::vector<std::string> cells;
    // One line for each cell in the form "NAME x,y=state": column 3, row 2 switched to 1 reads
    // "NAME 3,2=1". The lines go to cells, not to calls, so the general log stays short.
    void SetDrumMatrixElement(int32_t element, int32_t x, int32_t y, int32_t state) override {
        cells.push_back(NameOf(element) + " " + std::to_string(x) + "," + std::to_string(y) + "=" +
                        std::to_string(state));
    }
    void AnimationSetPhase(int32_t element, int32_t phase) override {
        phases.push_back(NameOf(element) + " " + std::to_string(phase));
    }
    // The drag icon's calls, and the picture shown last.
    std::vector<std::string> icon;
    std::vector<uint32_t> iconPixels;
    void ShowDragIcon(const std::vector<uint32_t>& pixels, int32_t width, int32_t height, int32_t x,
                      int32_t y) override {
        // Only the size and place go into the log line; the pixels are kept apart. HideDragIcon
        // leaves them alone, so a test can still look at the picture after the drag has ended.
        iconPixels = pixels;
        icon.push_back("Show " + std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(x) +
                       "," + std::to_string(y));
    }
    void MoveDragIcon(int32_t x, int32_t y) override {
        icon.push_back("Move " + std::to_string(x) + "," + std::to_string(y));
    }
    void HideDragIcon() override { icon.push_back("Hide"); }
};

class TransportBridge : public RecordingBridge {
public:
    // Lines of the overrides below. They do not call the base class, so a call noted here is
    // absent from the inherited calls, and a test has to look in the right list.
    std::vector<std::string> transport;
    int32_t ToggleMainLoop(int32_t use, int32_t start, int32_t end) override {
        transport.push_back("Loop " + std::to_string(use) + " " + std::to_string(start) + " " + std::to_string(end));
        return 0;
    }
    int32_t SetBackground(const std::string& path, int32_t view, double x, double y) override {
        // The sizes are cut to whole numbers: 1920.7 by 1080.0 is written as "1920x1080".
        transport.push_back("Background " + path + " " + std::to_string(view) + " " + std::to_string(int(x)) + "x" +
                            std::to_string(int(y)));
        return 0;
    }
    int32_t GeneratorSetSound(const std::string& generator, const std::string& name) override {
        transport.push_back("Sound " + generator + " " + name);
        return 0;
    }
    int32_t GeneratorPlay(const std::string& generator, int32_t on) override {
        transport.push_back("Play " + generator + " " + std::to_string(on));
        return 0;
    }
    int32_t ChordCreateNewClip() override {
        transport.push_back("ChordNewClip");
        return 0;
    }
    bool GetMatrixState(const std::string& generator, int32_t* cells, int32_t rows, int32_t columns) override {
        transport.push_back("Matrix " + generator + " " + std::to_string(rows) + "x" + std::to_string(columns));
        // Fills the first cell only and reports success. The other cells keep what the caller put
        // there, so the caller's array needs at least one cell and its own starting values.
        cells[0] = 9;
        return true;
    }
    int32_t CreateClipAt(int32_t x, int32_t y, int32_t length, const std::string& name, const std::string& path,
                         int32_t colour) override {
        transport.push_back("Clip " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(length) + " " +
                            name + " " + path + " " + std::to_string(colour));
        return 0;
    }
    int32_t MainUndo() override {
        transport.push_back("Undo");
        return 0;
    }
    int32_t MainRedo() override {
        transport.push_back("Redo");
        return 0;
    }
    int32_t AudioSeekToBar(double bar) override {
        // The bar loses its fraction in the log: 4.75 reads "Seek 4". The base class writes the
        // same call as "AudioSeek" with the fraction.
        transport.push_back("Seek " + std::to_string(static_cast<int>(bar)));
        return 0;
    }
    // An archive drag let go at (dropX, dropY), held at (grabX, grabY) of
    // its picture; DoDrag ends it.
    bool dropped = false;
    int32_t dropX = 0, dropY = 0, grabX = 0, grabY = 0;
    std::string dragName;
    int32_t DidArchiveDrop() override { return dropped ? 1 : 0; }
    // Answers the place whether or not a drop is set; DidArchiveDrop is the call that tells if
    // there is one.
    int32_t GetDropPos(int32_t& x, int32_t& y) override {
        x = dropX;
        y = dropY;
        return 0;
    }
    int32_t GetDragInfo(int32_t& x, int32_t& y, int32_t& width, int32_t& height, std::string& name) override {
        x = grabX;
        y = grabY;
        // The picture's size is fixed at 60 by 30, so a test picks grabX and grabY to suit that
        // size.
        width = 60;
        height = 30;
        name = dragName;
        return 0;
    }
    int32_t DoDrag(int32_t x, int32_t y) override {
        transport.push_back("DoDrag " + std::to_string(x) + "," + std::to_string(y));
        // Clears the drop, so DidArchiveDrop answers 0 from here on and one drop is handled once.
        // The dragging flag is separate and stays as the test set it.
        dropped = false;
        return 0;
    }
    // A drag under way (from the press to the release), and where the
    // archive view was told to write its picture.
    bool dragging = false;
    std::string rawClipName;
    int32_t IsArchiveDragging() override { return dragging ? 1 : 0; }
    int32_t SetRawClipName(const std::string& path) override {
        rawClipName = path;
        return 0;
    }
    // Files dropped on the arranger window, waiting to be taken.
    struct ExplorerDrop {
        std::string file;
        int32_t x = 0, y = 0;
    };
    std::vector<ExplorerDrop> explorerDrops;
    // Hands out the oldest drop first and answers 1, or answers 0 and leaves the outputs untouched
    // when none waits. The fields are copied before the erase because front() refers to the entry
    // being removed.
    int32_t TakeExplorerDrop(std::string& file, int32_t& x, int32_t& y) override {
        if (explorerDrops.empty()) return 0;
        file = explorerDrops.front().file;
        x = explorerDrops.front().x;
        y = explorerDrops.front().y;
        explorerDrops.erase(explorerDrops.begin());
        return 1;
    }
};

// The shell's procedures over the placed engine and the transport bridge.
struct StateRig {
    // Members are destroyed in reverse order, so the matrix goes first, then the scenes, and the
    // shell, bridge and engine they were built on go last. Keep this order when adding members.
    PlacedEngine engine;
    TransportBridge bridge;
    ShellState shell;
    std::unique_ptr<SceneObjects> scenes;
    std::unique_ptr<UniMatrix> uni;
    StateRig() {
        // The shell points at this rig's own members, so the rig has to stay where it was built.
        // Both pointers are set before the scene objects and the matrix receive the shell.
        shell.engine = &engine;
        shell.bridge = &bridge;
        scenes = std::make_unique<SceneObjects>(shell);
        uni = std::make_unique<UniMatrix>(shell, *scenes);
    }
};

}  // namespace kv::shell::test
