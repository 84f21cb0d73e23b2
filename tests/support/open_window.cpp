#include "open_window.h"

#include "modal_watch.h"

namespace quenwick::testing {

void openMainWindow(platform::QtToolkit &toolkit, app::MainForm &mainForm, QString *noticeTitle, QString *noticeText)
{
    ModalWatch::instance().expect(pressOk(noticeTitle, noticeText));
    toolkit.open(mainForm.form());
}

} // namespace quenwick::testing
