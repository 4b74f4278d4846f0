// The exported class: trees a program makes for itself, outside the name
// tables.
#include "gfx/treelist/KuvoTreeList.h"
#include "gfx/treelist/Registry.h"
#include "platform/window/KeyCodes.h"

using kv::treelist::kTreeStyleAdded;
using kv::treelist::MakeColorValue;
using kv::treelist::Registry;
using kv::treelist::ViewHost;

namespace {
constexpr const char* kDemoChild = "Probe";
constexpr int32_t kDemoChildren = 5;
}  // namespace

CDll::CDll() = default;

// The trees stay: they belong to the library until UnloadAllVB.
CDll::~CDll() { hosts_.clear(); }

int32_t CDll::CreateExtendedTree(const KuvoParentWindow& parent, const kv::gfx2d::Rect& rect, int32_t treeStyle,
                                 int32_t hostStyle, int32_t /*hostExStyle*/) {
    // Cleared first, so that after a failed creation AddNewFolder and SendEnter return 0 instead
    // of acting on the tree made before.
    current_ = 0;
    ViewHost* host = Registry::Instance().CreateUnnamedTree(&parent, rect, treeStyle | kTreeStyleAdded, hostStyle);
    if (host == nullptr) return 0;
    // Serials are kept instead of pointers. Later calls look the host up again and cope with one
    // that is not found.
    hosts_.push_back(host->Serial());
    current_ = host->Serial();
    kv::treelist::TreeControl* tree = host->Tree();
    tree->SetBackgroundColor(MakeColorValue(96, 96, 84));
    // The demonstration items, each in the tree's font, italic and underlined.
    kv::treelist::FontDescription font;
    font.weight = 400;
    font.italic = 1;
    font.underline = 1;
    const int32_t root = tree->Insert(0, "Test", 0, 0);
    tree->SetItemFont(root, font);
    tree->SetItemColor(root, MakeColorValue(0, 0, 246));
    // The label is 4 + 46 = 50 characters long.
    const int32_t child = tree->Insert(root, "Brix" + std::string(46, '1'), 0, 0);
    tree->SetItemFont(child, font);
    tree->SetItemColor(child, MakeColorValue(255, 0, 0));
    for (int32_t i = 0; i < kDemoChildren; ++i) {
        const int32_t leaf = tree->Insert(child, kDemoChild, 0, 0);
        tree->SetItemFont(leaf, font);
        tree->SetItemColor(leaf, MakeColorValue(255, 0, 0));
    }
    return 1;
}

// Acts on the tree created last, not on earlier ones in hosts_. The serial 0 stands for no tree
// and skips the lookup.
int32_t CDll::AddNewFolder() {
    ViewHost* host = current_ != 0 ? Registry::Instance().BySerial(current_) : nullptr;
    if (host == nullptr || host->Tree() == nullptr) return 0;
    return host->Tree()->AddNewFolder();
}

// Hands Return straight to the tree's key handler with no modifiers and sends no key release. The
// result 1 means only that there was a tree to receive it, not that the key had an effect.
int32_t CDll::SendEnter() {
    ViewHost* host = current_ != 0 ? Registry::Instance().BySerial(current_) : nullptr;
    if (host == nullptr || host->Tree() == nullptr) return 0;
    host->Tree()->KeyDown(kv::window::vk::kReturn, 0);
    return 1;
}
