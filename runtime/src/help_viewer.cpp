// The help viewer: help pages ship as HTML in rsc/<Name>_<E|T|S>/ beside the
// programs; "rsc\\Brenta_E.chm::201_x.htm" shows rsc/Brenta_E/201_x.htm in a
// non-modal window with a contents list. It never shows an error dialog.
//
// Pages, the pictures in them and their style sheets are read only as data
// files (regular files, opened without blocking, each bounded in size) from
// inside the folder the help was found in (the suite folder, which holds
// rsc/); whatever a page points at beyond that is not shown.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <cstring>
#include <unistd.h>

#include "charset.h"
#include "datafile.h"
#include "htmlhelp.h"
#include "image_file.h"
#include "ui_internal.h"
#include "uitest.h"

namespace {

// A larger page or style sheet is not shown: no help page comes near it.
constexpr long long kMaxPage = 2 * 1024 * 1024;

struct Help {
    QPointer<QWidget> window;
    QPointer<QListWidget> list;
    QPointer<QTextBrowser> browser;
    QString root;     // canonical folder the help was found in; nothing is read outside it
    QString folder;   // absolute help folder shown
    QString page;     // file shown ("" for the generated contents page)
    std::string last; // what UiTest_LastHelpFile reports
};

Help& H() {
    static Help* h = new Help;
    return *h;
}

QString ExeDir() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return QStringLiteral(".");
    buf[n] = 0;
    return QFileInfo(QString::fromLocal8Bit(buf)).absolutePath();
}

// Whether path lies inside the folder the help was found in, links resolved.
bool InsideRoot(const QString& path) {
    const Help& h = H();
    if (h.root.isEmpty()) return false;
    const QString real = QFileInfo(path).canonicalFilePath();
    return !real.isEmpty() && real.startsWith(h.root + QLatin1Char('/'));
}

// A page, picture or style sheet of the help: inside the root, a regular
// file, at most limit bytes.
bool ReadHelpFile(const QString& path, QByteArray* out, long long limit) {
    out->clear();
    if (!InsideRoot(path)) return false;
    std::string bytes;
    if (!DataFileRead(path.toLocal8Bit().toStdString(), &bytes, limit)) return false;
    *out = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return true;
}

// The browser loads what a page refers to only through the checks above;
// nothing comes from the network. A refused resource is answered with an
// empty value, not with none: for none the document would open the file
// itself.
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override {
        QString path;
        if (name.scheme().isEmpty() || name.scheme() == QLatin1String("file"))
            path = name.isLocalFile() ? name.toLocalFile() : name.path(QUrl::FullyDecoded);
        if (!path.isEmpty() && QDir::isRelativePath(path)) {
            const Help& h = H();
            const QString base = h.page.isEmpty() ? h.folder : QFileInfo(h.page).absolutePath();
            path = QDir(base).absoluteFilePath(path);
        }
        if (!path.isEmpty()) path = QDir::cleanPath(path);
        if (type == QTextDocument::ImageResource) {
            QImage img;
            if (!path.isEmpty() && InsideRoot(path)) kui::LoadImageFile(path, &img);
            return QVariant(img);
        }
        QByteArray data;
        if (!path.isEmpty() && (type == QTextDocument::StyleSheetResource || type == QTextDocument::HtmlResource))
            ReadHelpFile(path, &data, kMaxPage);
        return QVariant(QString::fromUtf8(data));
    }
};

// Character set of a page: its meta charset, else the language of the folder
// (_T Big5, _S GB2312), else UTF-8.
int PageCharset(const QByteArray& head, const QString& folder) {
    const QByteArray low = head.left(4096).toLower();
    if (low.contains("charset=big5") || low.contains("charset=\"big5") || low.contains("charset=cp950"))
        return CHARSET_BIG5;
    if (low.contains("charset=gb2312") || low.contains("charset=\"gb2312") || low.contains("charset=gbk"))
        return CHARSET_GB2312;
    if (low.contains("charset=utf-8") || low.contains("charset=\"utf-8")) return CHARSET_DEFAULT;
    if (folder.endsWith(QLatin1String("_T"))) return CHARSET_BIG5;
    if (folder.endsWith(QLatin1String("_S"))) return CHARSET_GB2312;
    return CHARSET_DEFAULT;
}

QString Decode(const QByteArray& data, const QString& folder) {
    std::string u = CharsetToUtf8(PageCharset(data, folder), std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
    return QString::fromUtf8(u.data(), static_cast<qsizetype>(u.size()));
}

QString PageTitle(const QString& path, const QString& folder) {
    QString name = QFileInfo(path).fileName();
    FILE* f = InsideRoot(path) ? DataFileOpen(path.toLocal8Bit().constData(), "rb", kMaxPage) : nullptr;
    if (f == nullptr) return name;
    char head[8192];
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    QString text = Decode(QByteArray(head, static_cast<qsizetype>(n)), folder);
    static const QRegularExpression re(QStringLiteral("<title>([^<]{1,200})</title>"), QRegularExpression::CaseInsensitiveOption);
    auto m = re.match(text);
    QString t = m.hasMatch() ? m.captured(1).simplified() : QString();
    return t.isEmpty() ? name : t;
}

QStringList Pages(const QString& folder) {
    QDir d(folder);
    QStringList files = d.entryList({QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    if (files.size() > 2000) files = files.mid(0, 2000);
    return files;
}

QString ContentsFile(const QString& folder) {
    for (const char* n : {"index.htm", "index.html", "contents.htm", "contents.html", "toc.htm", "toc.html"}) {
        QDir d(folder);
        const QStringList found = d.entryList({QString::fromLatin1(n)}, QDir::Files);
        for (const QString& f : found)
            if (f.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return d.absoluteFilePath(f);
    }
    return QString();
}

void ShowPage(const QString& path, const QString& anchor);

void ShowContents() {
    Help& h = H();
    QString file = ContentsFile(h.folder);
    if (!file.isEmpty()) {
        ShowPage(file, QString());
        return;
    }
    QString html = QStringLiteral("<html><body><h2>%1</h2><ul>").arg(QFileInfo(h.folder).fileName().toHtmlEscaped());
    for (const QString& f : Pages(h.folder))
        html += QStringLiteral("<li><a href=\"%1\">%2</a></li>")
                    .arg(QString::fromUtf8(QUrl::toPercentEncoding(f)), PageTitle(h.folder + QLatin1Char('/') + f, h.folder).toHtmlEscaped());
    html += QStringLiteral("</ul></body></html>");
    h.browser->setSearchPaths({h.folder});
    h.browser->setHtml(html);
    h.page.clear();
    h.last = (h.folder + QLatin1Char('/')).toStdString();
    if (h.list) h.list->clearSelection();
}

void ShowPage(const QString& path, const QString& anchor) {
    Help& h = H();
    QByteArray data;
    const bool readable = ReadHelpFile(path, &data, kMaxPage);
    h.page = path;  // the pictures of the page are found from its folder
    h.browser->setSearchPaths({QFileInfo(path).absolutePath()});
    h.browser->document()->setMetaInformation(QTextDocument::DocumentUrl, QUrl::fromLocalFile(path).toString());
    if (readable)
        h.browser->setHtml(Decode(data, h.folder));
    else
        h.browser->setPlainText(QStringLiteral("This help page cannot be shown."));
    if (!anchor.isEmpty()) h.browser->scrollToAnchor(anchor);
    h.last = path.toStdString();
    if (!anchor.isEmpty()) h.last += "#" + anchor.toStdString();
    if (h.list) {
        for (int i = 0; i < h.list->count(); ++i)
            if (h.list->item(i)->data(Qt::UserRole).toString() == path) h.list->setCurrentRow(i);
    }
}

// A topic inside the help folder: no absolute paths, no way up.
bool SafeTopic(const QString& topic) {
    if (topic.isEmpty() || topic.startsWith(QLatin1Char('/'))) return false;
    for (const QString& part : topic.split(QLatin1Char('/')))
        if (part == QLatin1String("..")) return false;
    return true;
}

void OnLink(const QUrl& url) {
    Help& h = H();
    if (!url.scheme().isEmpty() && url.scheme() != QLatin1String("file")) return;  // no network
    if (url.path().isEmpty() && url.hasFragment()) {
        h.browser->scrollToAnchor(url.fragment());
        return;
    }
    QString base = h.page.isEmpty() ? h.folder : QFileInfo(h.page).absolutePath();
    QString target = url.isRelative() ? QDir(base).absoluteFilePath(url.path()) : url.toLocalFile();
    target = QDir::cleanPath(target);
    if (!target.startsWith(h.folder + QLatin1Char('/')) || !QFileInfo(target).isFile()) return;
    ShowPage(target, url.fragment());
}

void EnsureWindow() {
    Help& h = H();
    if (h.window) return;
    auto* w = new QWidget;
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->resize(900, 600);
    auto* lay = new QHBoxLayout(w);
    lay->setContentsMargins(4, 4, 4, 4);
    auto* split = new QSplitter(w);
    auto* list = new QListWidget(split);
    auto* browser = new HelpBrowser(split);
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    split->addWidget(list);
    split->addWidget(browser);
    split->setStretchFactor(1, 3);
    lay->addWidget(split);
    QObject::connect(browser, &QTextBrowser::anchorClicked, browser, &OnLink);
    QObject::connect(list, &QListWidget::itemActivated, list, [](QListWidgetItem* it) {
        if (it) ShowPage(it->data(Qt::UserRole).toString(), QString());
    });
    QObject::connect(list, &QListWidget::itemClicked, list, [](QListWidgetItem* it) {
        if (it) ShowPage(it->data(Qt::UserRole).toString(), QString());
    });
    h.window = w;
    h.list = list;
    h.browser = browser;
}

void FillContents() {
    Help& h = H();
    h.list->clear();
    for (const QString& f : Pages(h.folder)) {
        QString path = h.folder + QLatin1Char('/') + f;
        auto* it = new QListWidgetItem(PageTitle(path, h.folder), h.list);
        it->setData(Qt::UserRole, path);
    }
}

}  // namespace

int ShowHtmlHelp(const char* helpPath, int command, void* data) {
    (void)data;
    if (!helpPath) return -1;
    if (command != HH_DISPLAY_TOPIC && command != HH_DISPLAY_TOC) return -1;
    QString spec = QString::fromLocal8Bit(helpPath, static_cast<qsizetype>(strnlen(helpPath, 4096)));
    spec.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString file = spec.section(QStringLiteral("::"), 0, 0).trimmed();
    QString topic = spec.contains(QStringLiteral("::")) ? spec.section(QStringLiteral("::"), 1).trimmed() : QString();
    while (topic.startsWith(QLatin1Char('/'))) topic.remove(0, 1);
    if (file.endsWith(QLatin1String(".chm"), Qt::CaseInsensitive)) file.chop(4);
    if (file.isEmpty()) return -1;

    // Each candidate with the folder it lies in: the suite folder (the
    // programs' folder, or the working folder, which is the suite folder).
    QList<QPair<QString, QString>> cands;
    if (QFileInfo(file).isAbsolute()) cands.append({file, file});
    else
        for (const QString& base : {ExeDir(), QDir::currentPath()}) cands.append({base + QLatin1Char('/') + file, base});
    QString folder, root;
    for (const auto& c : cands)
        if (QFileInfo(c.first).isDir()) {
            folder = QDir::cleanPath(QFileInfo(c.first).absoluteFilePath());
            root = QFileInfo(c.second).canonicalFilePath();
            break;
        }
    if (folder.isEmpty() || root.isEmpty()) return -2;  // no help for this program and language
    if (!kui::EnsureApp()) return UIE_NO_UI;

    Help& h = H();
    EnsureWindow();
    const bool sameFolder = h.folder == folder;
    h.root = root;
    if (!sameFolder) {
        h.folder = folder;
        h.page.clear();
        FillContents();
    }
    h.window->setWindowTitle(QStringLiteral("Help - %1").arg(QFileInfo(folder).fileName()));

    if (command == HH_DISPLAY_TOC) {
        // The contents list is always beside the page; a page already shown
        // from this help stays, as it does in the help viewer of the run-time.
        if (!sameFolder || h.page.isEmpty() || h.browser->toHtml().isEmpty()) ShowContents();
    } else {
        QString anchor = topic.contains(QLatin1Char('#')) ? topic.section(QLatin1Char('#'), 1) : QString();
        QString name = topic.section(QLatin1Char('#'), 0, 0);
        QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
        // Topic names are looked up without regard to case, as in the help
        // files the programs name them from ("211_Device_Info.htm" finds
        // 211_device_info.htm).
        if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && !QFileInfo(path).exists())
            for (const QString& entry : QDir(folder).entryList(QDir::Files))
                if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                    path = folder + QLatin1Char('/') + entry;
                    break;
                }
        if (!name.isEmpty() && SafeTopic(name) && path.startsWith(folder + QLatin1Char('/')) && QFileInfo(path).isFile())
            ShowPage(path, anchor);
        else
            ShowContents();
    }
    h.window->show();
    if (!kui::OffscreenPlatform()) h.window->raise();
    return 0;
}

std::string UiTest_LastHelpFile() { return H().last; }

void UiTest_CloseHelp() {
    Help& h = H();
    if (h.window) h.window->hide();
    if (h.list) h.list->clear();
    h.folder.clear();
    h.page.clear();
    h.last.clear();
}

std::string UiTest_HelpPicture(bool withContents) {
    Help& h = H();
    if (!h.window || !h.window->isVisible()) return "help viewer: not open\n";
    QString out = QStringLiteral("help viewer \"%1\"\n").arg(h.window->windowTitle());
    out += withContents ? QStringLiteral("contents:\n") : QStringLiteral("contents, the marked entry:\n");
    if (h.list)
        for (int i = 0; i < h.list->count(); ++i) {
            QListWidgetItem* it = h.list->item(i);
            const bool marked = it->isSelected() || i == h.list->currentRow();
            if (!withContents && !marked) continue;
            out += QStringLiteral("  %1 \"%2\" %3\n")
                       .arg(marked ? QStringLiteral(">") : QStringLiteral(" "), it->text(),
                            QFileInfo(it->data(Qt::UserRole).toString()).fileName());
        }
    if (h.page.isEmpty()) {
        out += QStringLiteral("page: the contents\n");
    } else {
        const QString anchor = QString::fromStdString(h.last).section(QLatin1Char('#'), 1);
        out += QStringLiteral("page: %1%2 \"%3\"\n")
                   .arg(QFileInfo(h.page).fileName(), anchor.isEmpty() ? QString() : QLatin1Char('#') + anchor,
                        h.browser ? h.browser->documentTitle() : QString());
    }
    return out.toStdString();
}
