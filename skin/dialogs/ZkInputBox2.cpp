/*
 * Shows a box with two text fields and gives the edited texts back through the caller's strings.
 * ShowSkinInputbox lays out the box, fills a ModalSession and runs it, while Deliver stores the
 * answer and tells whether the box closes. The texts pass through editResult1_ and editResult2_,
 * and read_ tells the show whether they were taken.
 */
#include "skin/dialogs/ZkInputBox2.h"

namespace kv::skin {

long ZkInputBox2::InitSkinInputbox(const std::string& skinpath) {
    editResult1_.clear();
    editResult2_.clear();
    LoadWindow(skinpath);
    return 0;
}

bool ZkInputBox2::Deliver(const BoxAction& action, const ModalSession& session) {
    const TextBoxAnswer answer = AnswerOfTextBox(action, layout_.row.shown);
    if (answer.read) {
        editResult1_ = session.fields.at(0);
        editResult2_ = session.fields.at(1);
        read_ = true;
    }
    // A button of 0 means there is no answer to store, so the 0 from the start of the show stands.
    if (answer.button != 0) buttonResult_ = answer.button;
    return answer.close;
}

long ZkInputBox2::ShowSkinInputbox(const std::string& Meldungstitel, const std::string& Label1Text,
                                   const std::string& Label2Text, const std::string& Label3Text,
                                   const std::string& Label4Text, std::string& EditText1, std::string& EditText2,
                                   const std::string& Butt01, const std::string& Butt02) {
    if (Showing()) return 0;
    EnsureWindow();
    buttonResult_ = 0;
    read_ = false;
    layout_ = LayOutInputBox(Bind(measure_, LabelFontName(), LabelControlSize()),
                             {Label1Text, Label2Text, Label3Text, Label4Text}, Butt01, Butt02);
    ModalSession session;
    session.title = Meldungstitel;
    BoxPaint& paint = session.paint;
    paint.width = kInputBoxWidth, paint.height = kInputBoxHeight;
    paint.labelColor = uint32_t(LabelFontColor());
    paint.fontName = LabelFontName(), paint.fontSize = LabelControlSize();
    const std::string texts[] = {Label1Text, Label2Text, Label3Text, Label4Text};
    // Labels and texts are paired by index, so the layout may hold four labels at most.
    for (size_t i = 0; i < layout_.labels.size(); ++i) paint.labels.push_back({layout_.labels[i], texts[i]});
    paint.buttons.assign(layout_.row.buttons.begin(), layout_.row.buttons.end());
    for (const FieldPlace& f : layout_.fields)
        paint.fieldPlaces.push_back(
            BoxRect{RoundHalfEven(f.left), RoundHalfEven(f.top), RoundHalfEven(f.width), int32_t(kInputFieldHeight)});
    session.fields = {EditText1, EditText2};
    // The lambda refers to the local session, so it must not be called after this method returns.
    session.deliver = [this, &session](const BoxAction& a) { return Deliver(a, session); };
    if (!RunModal(session)) return 0;
    if (read_) EditText1 = editResult1_, EditText2 = editResult2_;
    return buttonResult_;
}

}  // namespace kv::skin
