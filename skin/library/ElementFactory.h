#pragma once
// The skin library's element factory, the one place that knows every element
// family: its keyword table says which class an element record's type keyword
// makes, what that class's CreateElement is given, and whether the element
// gets its scene window as canvas and joins one of the engine's type lists.
// The first row that matches decides; a keyword no row matches gets a bare
// button that is never created and joins no layer. The engine is handed the
// table as its platform's element factory (MakeElementByKeyword).
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "kv/skin/transfer.h"
#include "skin/engine/ElementTreatment.h"
#include "skin/engine/ZkElement.h"

namespace kv::skin {

using ElementConstructor = std::unique_ptr<ZkElement> (*)();

template <typename T>
std::unique_ptr<ZkElement> Construct() {
    return std::make_unique<T>();
}

enum class KeywordTest : uint8_t {
    Contains,  // the word stands anywhere in the keyword
    Equals,    // the whole keyword
};

struct ElementKind {
    const char* keyword;
    const char* alsoEquals;  // a second whole keyword of the same row, or null
    KeywordTest test;
    const char* className;
    // Null while the class is still to come: an inert stand-in takes its place
    // and is still given its record, canvas and layer, so scenes stay whole.
    ElementConstructor make;
    ElementArgs args;
    AfterCreate after;
    bool canvas;
    TypeList list;
};

// Every row, in the order the keywords are tried.
std::span<const ElementKind> ElementKeywordTable();
// The first row that matches the keyword (case ignored), or null.
const ElementKind* FindElementKind(const std::string& keyword);
// A new object of the row's class, or its stand-in.
std::unique_ptr<ZkElement> MakeElement(const ElementKind& kind);
// What a keyword that matches no row gets.
std::unique_ptr<ZkElement> MakeBareButton();
// How the engine treats an element of the row.
ElementTreatment TreatmentOf(const ElementKind& kind);
// The element factory of the program: the record's element by its keyword's
// row, with the row's treatment (a bare button outside every layer for a
// keyword of no row).
MadeElement MakeElementByKeyword(const ZkTransferbutton& record);

// The stand-in for a class that is still to come: every member of the element
// protocol keeps its default, but the record's fields are taken so the element
// can be found and read by name, and the canvas is kept.
class ZkPlaceholderElement : public ZkElement {
public:
    explicit ZkPlaceholderElement(const char* className) : className_(className) {}
    void CreateElement(ZkElementContext& context) override;
    void SetLeinwand(ZkSceneWindow* F) override { canvas_ = F; }
    void UnloadAll() override { canvas_ = nullptr; }
    const char* ClassName() const { return className_; }
    ZkSceneWindow* Canvas() const { return canvas_; }
    bool Created() const { return created_; }

private:
    const char* className_;
    ZkSceneWindow* canvas_ = nullptr;
    bool created_ = false;
};

}  // namespace kv::skin
