#pragma once
// A step matrix of 4 columns by 3 rows, cells 10 x 10 pixels at (20, 20) of
// the scene MAIN, drawn from one-colour pictures (empty, set, running) and
// overlays, with the host's matrix events read back as text.
#include <string>
#include <utility>
#include <vector>

#include "skin/widgets/ZkDrumMatrix.h"
#include "skin/widgets/tests/WidgetsFixture.h"

namespace kv::skin::test {

struct MatrixFixture : WidgetsFixture {
    static constexpr uint32_t kEmpty = 0x101010, kSetColour = 0x00C000, kRunning = 0xC00000, kAccentColour = 0x0000C0;
    static constexpr int32_t kLeft = 20, kTop = 20, kCell = 10;
    int32_t m = 0;

    ZkDrumMatrix& Matrix() { return Widget<ZkDrumMatrix>(m); }
    // A matrix with the given specials beside the grid size, pictures loaded.
    void Make(std::vector<std::pair<std::string, std::string>> specials = {}, int32_t cols = 4, int32_t rows = 3,
              int32_t width = 40, int32_t height = 30) {
        // Fresh() makes a new engine, whose source master reads the same folder.
        engine->SourceMaster()->SetAppPath(scratch.string());
        engine->SourceMaster()->SetPicPath("pics");
        AddPicture("CELL_OFF", kEmpty, kCell, kCell);
        AddPicture("CELL_ON", kSetColour, kCell, kCell);
        AddPicture("CELL_RUN", kRunning, kCell, kCell);
        AddPicture("ACC", kAccentColour, 3, 3);
        specials.insert(specials.begin(), {"Elements_Y", std::to_string(rows)});
        specials.insert(specials.begin(), {"Elements_X", std::to_string(cols)});
        m = AddElement("HG_MATRIX", "DRUMMATRIX", "MAIN", "", specials);
        ZkTransferbutton& r = GetRecord(m);
        r.left = kLeft;
        r.top = kTop;
        r.width = width;
        r.height = height;
        r.Passive = "CELL_OFF";
        r.Active = "CELL_ON";
        r.PassiveRollover = "CELL_RUN";
        Build();
        Matrix().LoadGraphics(engine->SourceMaster());
        host.calls.clear();
    }
    // The centre of cell (x, y) in scene pixels.
    static int32_t Cx(int32_t x) { return kLeft + (x - 1) * kCell + kCell / 2; }
    static int32_t Cy(int32_t y) { return kTop + (y - 1) * kCell + kCell / 2; }
    bool PressAt(int32_t px, int32_t py) {
        int32_t button = 1, shift = 0;
        return Matrix().MausDownCheck(px, py, button, shift);
    }
    bool Press(int32_t x, int32_t y) { return PressAt(Cx(x), Cy(y)); }
    void Drag(int32_t x, int32_t y) { Matrix().DoMatrixControl(Cx(x), Cy(y)); }
    // A shortcut bound to a mouse button at cell (x, y); (0, 0): a key.
    void Shortcut(const std::string& message, int32_t x = 0, int32_t y = 0) {
        std::string msg = message;
        int32_t button = 0, shift = 0, px = x > 0 ? Cx(x) : -1, py = y > 0 ? Cy(y) : -1;
        Matrix().ShortcutEvent(msg, button, shift, px, py);
    }
    // Writes cells without events, left to right.
    void Write(int32_t y, const std::vector<int32_t>& values) {
        for (size_t x = 0; x < values.size(); ++x) Matrix().SetMatrixElement(int32_t(x) + 1, y, values[x]);
        host.calls.clear();
    }
    std::vector<int32_t> Row(int32_t y) {
        std::vector<int32_t> v;
        for (int32_t x = 1; x <= Matrix().Cols(); ++x) v.push_back(Matrix().GetMatrixElement(x, y));
        return v;
    }
    // "x,y value" for a cell change, "x,y value kind" for a shortcut's.
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        const std::string prefix = "Matrix HG_MATRIX " + std::to_string(m) + " ";
        for (const std::string& c : host.calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c.substr(prefix.size()));
        host.calls.clear();
        return out;
    }
    // The colour the scene's picture shows at the centre of cell (x, y).
    uint32_t Shown(int32_t x, int32_t y) {
        return layer->GetSurface(engine->SceneWindows[1]->hwnd()).GetPixel(Cx(x), Cy(y)) & 0xFFFFFF;
    }
};

}  // namespace kv::skin::test
