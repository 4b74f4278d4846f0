/*
 * Builds a document with live modules for one test and takes it down when the object leaves scope.
 * The constructor loads both libraries through the shared factory, then creates and registers the
 * modules; the free functions read parameters back through a local UNIPARAM.
 */
#pragma once
// A document with the two test modules registered (display, then engine),
// and small helpers for reading parameters.

#include <string>

#include "common/KvIds.h"
#include "docmodel/Doc.h"
#include "docmodel/ModuleFactory.h"
#include "docmodel/tests/FakeIds.h"

struct TestDoc {
    CModuleFactory& factory = CModuleFactory::GetTheInstance();
    IModule* engine = nullptr;
    IModule* display = nullptr;
    CDoc doc;

    // Without a display the pointer stays null, which the destructor checks before removing it.
    explicit TestDoc(bool withDisplay = true) {
        factory.Load(KV_FAKE_ENGINE);
        factory.Load(KV_FAKE_DISPLAY);
        engine = factory.CreateModule(FakeId::Engine);
        if (withDisplay) {
            display = factory.CreateModule(FakeId::Display);
            doc.AddDisplayModule(display);
        }
        doc.AddEngineModule(engine);
    }
    ~TestDoc() {
        // The document is emptied while its modules are still registered, and each module is
        // removed from it before being destroyed.
        doc.EmptyAll();
        if (display != nullptr) {
            doc.RemoveDisplayModule(display);
            factory.DestroyModule(display);
        }
        doc.RemoveEngineModule(engine);
        factory.DestroyModule(engine);
    }
};

// Returns -12345 when GetParam leaves the value untouched.
inline int IntOf(IParamObj* obj, const KVGUID& id) {
    UNIPARAM v = UniInt(-12345);
    obj->GetParam(id, v);
    return v.iVal;
}
inline std::string TextOf(IParamObj* obj, const KVGUID& id) {
    UNIPARAM v = UniText(nullptr);
    obj->GetParam(id, v);
    return v.szVal != nullptr ? v.szVal : "<null>";
}
// A text parameter of one of the document's objects ("<null>" when it has none).
inline std::string ObjTextOf(CDoc& doc, void* obj, const KVGUID& id) {
    UNIPARAM v = UniText(nullptr);
    doc.GetObjParam(obj, id, v);
    return v.szVal != nullptr ? v.szVal : "<null>";
}
inline std::string CallLog(IModule* m) { return TextOf(m->GetPlayer(), FakeId::CallLog); }
inline void ClearLog(IModule* m) { m->GetPlayer()->SetParam(FakeId::CallLog, UniInt(0)); }
inline int LiveParts(IModule* m) { return IntOf(m, FakeId::LiveParts); }
