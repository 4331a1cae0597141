/*
 * Shows a local help file in a window of its own: the constructor builds a text browser above a
 * close button, and Zeigen loads a file, at an anchor if one is given, and brings the window to
 * the front.
 */
#include "ui/HilfeForm.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/TextForm.h"

namespace gem {

THilfeForm::THilfeForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("HilfeForm");
    // Left open, it must not keep the program running after the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QString::fromUtf8("Gemeinhort – Hilfe"));
    TxtHilfe = new QTextBrowser(this);
    TxtHilfe->setObjectName("TxtHilfe");
    TxtHilfe->setOpenLinks(true);
    // Links within the help are followed in the browser itself; external ones are not handed to
    // the desktop.
    TxtHilfe->setOpenExternalLinks(false);
    BtnSchliessen = new QPushButton(QString::fromUtf8("Schließen"), this);
    BtnSchliessen->setObjectName("BtnSchliessen");
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(BtnSchliessen);
    auto* spalte = new QVBoxLayout(this);
    spalte->addWidget(TxtHilfe, 1);
    spalte->addLayout(knoepfe);
    connect(BtnSchliessen, &QPushButton::clicked, this, &QWidget::close);

    MittigPlatzieren(this, QSize(760, 640));
}

// Returns false for a missing file and leaves the window as it was.
bool THilfeForm::Zeigen(const QString& datei, const QString& anker) {
    if (!QFile::exists(datei)) return false;
    QUrl adresse = QUrl::fromLocalFile(datei);
    if (!anker.isEmpty()) adresse.setFragment(anker);
    TxtHilfe->setSource(adresse);
    if (!anker.isEmpty()) TxtHilfe->scrollToAnchor(anker);
    show();
    // show() alone does not bring forward a window that is already open behind others.
    raise();
    activateWindow();
    return true;
}

}  // namespace gem
