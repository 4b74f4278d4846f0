#include "content/skin/GalleryListView.h"

#include <string>

#include "content/skin/Builders.h"
#include "content/skin/ListViewPictures.h"

namespace kv::content {

namespace {
Element ListView(std::string name, Rect r, std::string subtyp = "LISTVIEW") {
    Element e = Area(std::move(name), r);
    e.kind = "SPECIAL";
    e.subtyp = std::move(subtyp);
    e.command = "T_LISTVIEW";
    return e;
}

// Two fonts: light bold captions and rows, and red rows in a serif face.
void AddFonts(Element& e) {
    e.specials.insert(e.specials.end(), {{"FONTNAME1", "DejaVu Sans"},
                                         {"FONTSIZE1", "14"},
                                         {"FONTCOLOR1", "&HE0E0E0"},
                                         {"BOLD1", "true"},
                                         {"FONTNAME2", "DejaVu Serif"},
                                         {"FONTSIZE2", "16"},
                                         {"FONTCOLOR2", "&H0000FF"}});
}
}  // namespace

// The skin counts its columns from 1, as the program's skins do: the header's
// first item finds no record and shows no caption, and a column's picture
// covers the header from its left edge, so only the first column has one.
Scene ListViewGalleryScene() {
    Scene s;
    s.name = "GALLERY_LISTVIEW";
    s.rootNode = "GALLERYSCENE";
    s.window = {0, 0, 900, 288};
    s.windowName = s.name;
    s.elements.push_back(Surface("GALLERY_LISTVIEW_BACKGROUND", {0, 0, 900, 288}, Look::Panel));
    {
        Element e = ListView("GALLERY_LISTVIEW_FILES", {16, 8, 520, 272});
        e.specials = {{"BGPICTURE", kListTileFile},
                      {"COLUMN1", "Name"},
                      {"COLUMNWIDTH1", "260"},
                      {"COLUMNFONTINDEX1", "1"},
                      {"COLUMNBGPICTURE1", kListHeaderFile},
                      {"COLUMNBGPICTUREWIDTH1", "1280"},
                      {"COLUMNBGPICTUREHEIGHT1", "20"},
                      {"COLUMN2", "Size"},
                      {"COLUMNWIDTH2", "120"},
                      {"COLUMNFONTINDEX2", "1"},
                      {"COLUMNBGCOLOR2", "&H504840"},
                      {"COLUMN3", "Kind"},
                      {"COLUMNWIDTH3", "140"},
                      {"COLUMNFONTINDEX3", "2"},
                      {"COLUMNBGCOLOR3", "&H403830"}};
        AddFonts(e);
        const std::vector<std::string> icons = ListIconFiles();
        for (std::size_t i = 0; i < icons.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            e.specials.push_back({"ICONNAME" + n, icons[i].substr(5, icons[i].size() - 9)});
            e.specials.push_back({"ICONPATH" + n, icons[i]});
        }
        s.elements.push_back(std::move(e));
    }
    {
        Element e = ListView("GALLERY_LISTVIEW_PLAIN", {552, 8, 332, 136});
        e.specials = {{"NOHEADER", "TRUE"}};
        AddFonts(e);
        s.elements.push_back(std::move(e));
    }
    s.elements.push_back(ListView("GALLERY_LISTVIEW_TREE", {552, 152, 332, 128}, "TREEVIEW"));
    return s;
}

}  // namespace kv::content
