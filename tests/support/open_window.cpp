#include "open_window.h"

#include "modal_watch.h"

namespace testing {

void openMainWindow(platform::QtToolkit &toolkit, app::FrmMain &frmMain, QString *noticeTitle, QString *noticeText)
{
    ModalWatch::instance().expect(pressOk(noticeTitle, noticeText));
    toolkit.open(frmMain.form());
}

} // namespace testing
