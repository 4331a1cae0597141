// The help document shown in the program's own window, for a desktop that has no browser to
// open it with: the same pages, links and anchors, read-only, with printing left to the
// browser. Links to other documents (web, mail) are not followed here.
#pragma once

#include <QString>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace gem {

class THilfeForm : public QWidget {
    Q_OBJECT
  public:
    explicit THilfeForm(QWidget* parent = nullptr);

    // Shows the document at `datei` (a local path) at `anker` (empty: its beginning) and
    // brings the window to the front. False when the file cannot be read.
    bool Zeigen(const QString& datei, const QString& anker);

    QTextBrowser* TxtHilfe;
    QPushButton* BtnSchliessen;
};

}  // namespace gem
