#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace panel {

class ButtonBase;
class LoadingDots;
class TextController;
class TouchConfig;
class UiInput;
class UiLabeled;

namespace detail {

struct TemplateBrowserOptions {
    // The configuration read from the chosen template, or null when it could
    // not be read. A cancelled dialog calls nothing.
    std::function<void(std::shared_ptr<TouchConfig> config)> onLoaded;
};

// "Load Template:" with a read-only path field and a "..." button that
// chooses a template file and reads it into a configuration. The chosen path
// fills the field as soon as the file is picked, before it is read; a file
// that can't be read is logged, marked "Invalid template file." and reported
// as null. It keeps the path and its marks while it is shown.
class TemplateBrowser : public QWidget {
    Q_OBJECT
public:
    explicit TemplateBrowser(TemplateBrowserOptions options = {}, QWidget* parent = nullptr);
    ~TemplateBrowser() override;

    bool isInvalid() const { return m_invalid; }
    bool isLoading() const { return m_loading; }
    TextController* pathController() const { return m_path; }

    UiInput* pathField() const { return m_field; }
    // "..." (key "template-browser-browse"), hidden while loading.
    ButtonBase* browseButton() const { return m_browse; }
    // The busy dots (key "template-browser-loading"), shown while loading.
    LoadingDots* loadingDots() const { return m_dots; }

private:
    friend struct TemplateLoad;
    void browse();
    void redraw();

    TemplateBrowserOptions m_options;
    TextController* m_path = nullptr;
    bool m_invalid = false;
    bool m_loading = false;
    UiLabeled* m_labeled = nullptr;
    UiInput* m_field = nullptr;
    ButtonBase* m_browse = nullptr;
    LoadingDots* m_dots = nullptr;
};

} // namespace detail
} // namespace panel
