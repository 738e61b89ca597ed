#include "toolkit/Form.h"

#include "toolkit/Errors.h"
#include "toolkit/Fonts.h"
#include "toolkit/Guarded.h"
#include "toolkit/describe/Describe.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPixmapCache>

#include <algorithm>

namespace {
TFormKeeper* Keeper = nullptr;
} // namespace

void SetFormKeeper(TFormKeeper* keeper) {
    Keeper = keeper;
}

TForm::TForm(QWidget* parent) : QWidget(parent) {
    // Qt takes a plain top-level widget for a client area; assistive tools
    // list windows as frames.
    if (!parent)
        SetAccessibleRole(this, QAccessible::Window);
}

TForm::~TForm() {
    // Qt destroys the children after this destructor; by then the registry is
    // gone, so stop listening first. Focus changes caused by that destruction
    // must not reach a handler living in this window either.
    for (QObject* component : FComponents)
        disconnect(component, nullptr, this, nullptr);
    FComponents.clear();
    FIndexed.clear();
    FByName.clear();
    if (Keeper)
        Keeper->FormDestroyed(this);
}

bool IsValidIdent(const QString& name) {
    if (name.isEmpty())
        return false;
    auto isAlpha = [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    };
    if (!isAlpha(name[0]))
        return false;
    return std::all_of(name.begin() + 1, name.end(),
                       [&](QChar c) { return isAlpha(c) || (c >= u'0' && c <= u'9'); });
}

namespace {

// The names of the controls in the window's stored layout, in layout order:
// every widget and action of the layout file ":/layouts/<form name>.ui",
// the window itself aside. None when there is no such file.
//
// The files are uic's own input, so a plain scan for the start tags does:
// an XML reader costs several milliseconds of start-up for the same names.
QStringList StoredControlNames(const QString& formName) {
    QStringList names;
    if (formName.isEmpty())
        return names;
    QFile layout(QStringLiteral(":/layouts/%1.ui").arg(formName));
    if (!layout.open(QIODevice::ReadOnly))
        return names;
    const QByteArray text = layout.readAll();
    bool window = true;
    for (qsizetype at = text.indexOf('<'); at >= 0; at = text.indexOf('<', at + 1)) {
        const QByteArrayView rest = QByteArrayView(text).sliced(at);
        if (rest.startsWith("<!--")) {
            const qsizetype end = text.indexOf("-->", at);
            if (end < 0)
                break;
            at = end;
            continue;
        }
        if (!rest.startsWith("<widget ") && !rest.startsWith("<action "))
            continue;
        const qsizetype close = text.indexOf('>', at);
        if (close < 0)
            break;
        const QByteArrayView tag = QByteArrayView(text).sliced(at, close - at);
        const qsizetype attribute = tag.indexOf(QByteArrayView(" name=\""));
        QByteArrayView name;
        if (attribute >= 0) {
            const QByteArrayView value = tag.sliced(attribute + 7);
            const qsizetype quote = value.indexOf('"');
            if (quote >= 0)
                name = value.first(quote);
        }
        if (window)
            window = false; // the first widget is the window itself
        else if (!name.isEmpty())
            names.push_back(QString::fromUtf8(name));
        at = close;
    }
    return names;
}

// Two names are the same component name when their UTF-8 texts are equal
// ignoring the case of ASCII letters; this key is equal exactly then.
std::string NameKey(const QString& name) {
    std::string key = name.toStdString();
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

} // namespace

QPixmap LoadPicture(const char* path) {
    // Twelve buttons may share one glyph: it is decoded once.
    const QString name = QString::fromUtf8(path);
    const QString key = QStringLiteral("ombrel:") + name;
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    QImageReader reader(name, QFileInfo(name).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    picture = QPixmap::fromImage(reader.read());
    QPixmapCache::insert(key, picture);
    return picture;
}

void TForm::InsertComponent(QObject* component) {
    if (FIndexed.count(component))
        return;
    FComponents.push_back(component);
    FIndexed.emplace(component, TIndexEntry{{}, FNextOrder++});
    IndexName(component, component->objectName());
    connect(component, &QObject::destroyed, this, [this](QObject* gone) { RemoveComponent(gone); });
    connect(component, &QObject::objectNameChanged, this, [this, component](const QString& name) {
        UnindexName(component);
        IndexName(component, name);
    });
}

void TForm::RemoveComponent(QObject* component) {
    if (!FIndexed.count(component))
        return;
    UnindexName(component);
    FIndexed.erase(component);
    FComponents.erase(std::find(FComponents.begin(), FComponents.end(), component));
    disconnect(component, nullptr, this, nullptr);
}

void TForm::IndexName(QObject* component, const QString& name) {
    TIndexEntry& entry = FIndexed.at(component);
    entry.key = NameKey(name);
    if (entry.key.empty())
        return;
    // Names are unique when given through SetComponentName; should two share
    // one anyway, the earlier registered stays first, as in a linear search.
    std::vector<QObject*>& holders = FByName[entry.key];
    const auto later = std::find_if(holders.begin(), holders.end(), [&](QObject* holder) {
        return FIndexed.at(holder).order > entry.order;
    });
    holders.insert(later, component);
}

void TForm::UnindexName(QObject* component) {
    const std::string& key = FIndexed.at(component).key;
    const auto found = FByName.find(key);
    if (found == FByName.end())
        return;
    std::vector<QObject*>& holders = found->second;
    holders.erase(std::remove(holders.begin(), holders.end(), component), holders.end());
    if (holders.empty())
        FByName.erase(found);
}

QObject* TForm::FindComponent(const QString& name) const {
    if (name.isEmpty())
        return nullptr;
    // Holders of one key are in registry order, the first is the match.
    const auto found = FByName.find(NameKey(name));
    return found == FByName.end() ? nullptr : found->second.front();
}

void TForm::SetComponentName(QObject* component, const QString& name) {
    if (!name.isEmpty() && !IsValidIdent(name))
        throw EComponentError::InvalidName(name.toStdString());
    QObject* holder = FindComponent(name);
    if (holder && holder != component)
        throw EComponentError::DuplicateName(name.toStdString());
    component->setObjectName(name);
}

// The stored font is applied as soon as the layout names it, before the
// layout creates the controls: they inherit it as they are made, where a
// font set afterwards would be handed down through every control once more.
void TForm::SetFontName(const QString& value) {
    FFontName = value;
    ApplyStoredFont();
}

void TForm::SetFontHeight(int value) {
    FFontHeight = value;
    ApplyStoredFont();
}

void TForm::ApplyStoredFont() {
    if (FFontName.isEmpty() && FFontHeight <= 0)
        return;
    QFont stored = font();
    // Named by the family that shows for it: a missing family would make Qt
    // search for a fallback for every font derived from this one.
    if (!FFontName.isEmpty())
        stored.setFamilies({InstalledFontFamily(FFontName)});
    if (FFontHeight > 0)
        stored.setPixelSize(FFontHeight);
    setFont(stored);
}

void TForm::LayoutLoaded() {
    if (FClientWidth > 0 || FClientHeight > 0)
        resize(FClientWidth, FClientHeight);
    else
        resize(FWidth - 2 * BorderWidth, FHeight - 2 * BorderWidth - CaptionHeight);
    // A top-level move() places the frame, as stored positions do.
    move(FLeft, FTop);
    // The controls of the stored layout are owned by the window. Qt's own
    // inner objects (a style object, a tab bar's scroll buttons) carry names
    // too, but they are no components: only the names the layout gives count.
    for (const QString& name : StoredControlNames(objectName()))
        if (QObject* control = findChild<QObject*>(name))
            InsertComponent(control);
    if (!FActiveControlName.isEmpty())
        if (auto* control = findChild<QWidget*>(FActiveControlName))
            control->setFocus(Qt::OtherFocusReason);
}

void TForm::Show() {
    show();
    raise();
    // At start-up the window system activates each window as it maps it;
    // the sequence asks for the last one at its end.
    if (!Keeper || !Keeper->TakesActivation(this))
        activateWindow();
}

void TForm::DoCreate() {
    Guarded([this] { emit OnCreate(); });
}

void TForm::DoDestroy() {
    Guarded([this] { emit OnDestroy(); });
}

void TForm::closeEvent(QCloseEvent* event) {
    // The window decides for itself what closing means; Qt never closes it.
    event->ignore();
    TCloseAction action = caHide;
    bool handled = true;
    Guarded([&] {
        handled = false;
        emit OnClose(action);
        handled = true;
    });
    if (!handled)
        return;
    const bool isMain = Keeper && Keeper->IsMainForm(this);
    switch (action) {
    case caHide:
    case caFree:
        if (isMain)
            Keeper->MainFormClosed();
        else
            hide();
        break;
    case caMinimize:
        showMinimized();
        break;
    case caNone:
        break;
    }
}

void TForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (!Keeper || !isWindow())
        return;
    if (event->type() == QEvent::WindowStateChange)
        Keeper->FormStateChanged(this, static_cast<QWindowStateChangeEvent*>(event)->oldState(),
                                 event->spontaneous());
    else if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Keeper->FormActivated(this);
}

void TForm::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    Guarded([&] { emit OnMouseDown(event->button(), event->modifiers(), at.x(), at.y()); });
}
