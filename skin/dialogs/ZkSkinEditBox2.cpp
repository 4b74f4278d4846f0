/*
 * Shows a box with one text field and hands the edited text back through the caller's string.
 * ShowSkinEditBox fills and runs a ModalSession, and Deliver copies the field into editResult1_
 * and sets read_ when AnswerOfTextBox says the text is to be read. Only then does the show
 * overwrite the caller's text.
 */
#include "skin/dialogs/ZkSkinEditBox2.h"

namespace kv::skin {

long ZkSkinEditBox2::InitSkinEditBox(const std::string& skinpath) {
    editResult1_.clear();
    LoadWindow(skinpath);
    return 0;
}

bool ZkSkinEditBox2::Deliver(const BoxAction& action, const ModalSession& session) {
    const TextBoxAnswer answer = AnswerOfTextBox(action, layout_.row.shown);
    if (answer.read) {
        editResult1_ = session.fields.at(0);
        read_ = true;
    }
    if (answer.button != 0) buttonResult_ = answer.button;
    return answer.close;
}

// Label2Text comes before Label1Text here, while the layout and the painted texts take Label1Text
// first; both are strings, so a swapped call would compile unnoticed.
long ZkSkinEditBox2::ShowSkinEditBox(const std::string& Meldungstitel, const std::string& Label2Text,
                                     std::string& EditText1, const std::string& Butt01, const std::string& Label1Text,
                                     const std::string& Butt02, const std::string& Butt03) {
    if (Showing()) return 0;
    EnsureWindow();
    buttonResult_ = 0;
    // Reset for each show; otherwise an Escape after an earlier confirmed show would hand back the
    // old text.
    read_ = false;
    layout_ = LayOutEditBox(Bind(measure_, LabelFontName(), LabelControlSize()), Label1Text, Label2Text,
                            {Butt01, Butt02, Butt03});
    ModalSession session;
    session.title = Meldungstitel;
    BoxPaint& paint = session.paint;
    paint.width = kEditBoxWidth, paint.height = kEditBoxHeight;
    paint.labelColor = uint32_t(LabelFontColor());
    paint.fontName = LabelFontName(), paint.fontSize = LabelControlSize();
    const std::string texts[] = {Label1Text, Label2Text};
    for (size_t i = 0; i < layout_.labels.size(); ++i) paint.labels.push_back({layout_.labels[i], texts[i]});
    paint.buttons.assign(layout_.row.buttons.begin(), layout_.row.buttons.end());
    // The braces make a one-element list of the single field, so the body runs once.
    for (const FieldPlace& f : {layout_.field})
        paint.fieldPlaces.push_back(
            BoxRect{RoundHalfEven(f.left), RoundHalfEven(f.top), RoundHalfEven(f.width), int32_t(kEditFieldHeight)});
    session.fields = {EditText1};
    session.deliver = [this, &session](const BoxAction& a) { return Deliver(a, session); };
    if (!RunModal(session)) return 0;
    if (read_) EditText1 = editResult1_;
    return buttonResult_;
}

}  // namespace kv::skin
