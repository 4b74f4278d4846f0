#pragma once
// A headless window layer with one caller window, the messages its views
// sent it and the questions they asked, and the registry emptied after each
// test (the views must go before the layer).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/treelist/KuvoTreeList.h"
#include "gfx/treelist/Registry.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"

namespace kv::treelist::test {

struct SentMessage {
    uint32_t message = 0;
    uint32_t wParam = 0;
    uint32_t lParam = 0;
    friend bool operator==(const SentMessage&, const SentMessage&) = default;
};

struct Question {
    std::string caption;
    std::string text;
    int32_t kind = 0;
};

class ViewFixture : public ::testing::Test {
protected:
    ViewFixture() {
        auto backend = std::make_unique<window::HeadlessBackend>();
        headless = backend.get();
        layer = std::make_unique<window::WindowLayer>(std::move(backend));
        top = layer->Create(window::kNoWindow, gfx2d::Rect{0, 0, 400, 300}, "caller");
        layer->Show(top, true);
        parent.window = layer->Ref(top);
        parent.context = this;
        parent.message = [](void* c, uint32_t m, uint32_t w, uint32_t l) {
            static_cast<ViewFixture*>(c)->sent.push_back({m, w, l});
        };
        parent.ask = [](void* c, const char* caption, const char* text, int32_t kind) {
            auto* self = static_cast<ViewFixture*>(c);
            self->asked.push_back({caption, text, kind});
            return self->answer;
        };
    }
    ~ViewFixture() override { UnloadAllVB(); }

    int32_t MakeList(const char* name, int32_t style = 5, const char* picture = "", int32_t w = 200, int32_t h = 120) {
        return CreateExtendedListVB(name, &parent, 0, 0, w, h, style, 0, 0, picture);
    }
    int32_t MakeTree(const char* name, int32_t style = 0) {
        return CreateExtendedTreeVB(name, &parent, 0, 0, 200, 120, style, 0, 0, "", 0, 0, 0);
    }
    ListControl* List(const char* name) {
        ViewHost* h = Registry::Instance().FindList(name, false);
        return h != nullptr ? h->List() : nullptr;
    }
    TreeControl* Tree(const char* name) {
        ViewHost* h = Registry::Instance().FindTree(name, false);
        return h != nullptr ? h->Tree() : nullptr;
    }
    // Runs the layer once: posted repaints, queued input.
    void Pump() { layer->Pump(); }

    window::HeadlessBackend* headless = nullptr;
    std::unique_ptr<window::WindowLayer> layer;
    window::WindowId top = window::kNoWindow;
    KuvoParentWindow parent;
    std::vector<SentMessage> sent;
    std::vector<Question> asked;
    int32_t answer = 1;
};

// A row in the plain font with a colour.
inline int32_t AddRow(int32_t index, const char* text, int32_t red = 0, int32_t green = 0, int32_t blue = 0) {
    return InsertListItemVB(index, text, -1, "", 0, 0, 0, 0, red, green, blue);
}

}  // namespace kv::treelist::test
