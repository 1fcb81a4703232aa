#pragma once

#include "platform/ui/page_handle.h"
#include "views/setting/subtitle_settings_model.h"

#include <QFont>
#include <QWidget>

class AppSlider;
class AppSwitch;
class ColorSwatch;
class NormalBtn;
class QLabel;
class StyledLabel;

// The subtitle look: on or off, the size, the text and background colours, with a preview of
// them. Pointer only. The colours are picked on a wheel in a dialog of their own; whatever
// the wheel showed last stays on the page however that dialog is closed. OK stores all four
// values and closes the dialog; CANCEL keeps what is stored.
class SettingSubtitleWidget : public QWidget {
    Q_OBJECT
public:
    explicit SettingSubtitleWidget(QWidget* parent = nullptr);

    const SubtitleSettingsModel& model() const { return model_; }
    // Opens the colour dialog of the text colour (true) or of the background.
    PageHandle pickColor(bool textColor);
    // The OK action.
    void onSave();

    AppSwitch* enabledSwitch() const { return switch_; }
    AppSlider* sizeSlider() const { return slider_; }
    StyledLabel* sizeLabel() const { return sizeLabel_; }
    ColorSwatch* colorPickBtn(bool textColor) const { return textColor ? textSwatch_ : backgroundSwatch_; }
    QWidget* preview() const { return preview_; }
    // The font the preview draws "Subtitle Test" in at its size now.
    QFont previewFont() const;
    NormalBtn* okButton() const { return ok_; }
    NormalBtn* cancelButton() const { return cancel_; }

private:
    QWidget* item(const QString& picture, const QString& label, QWidget* control);
    void setSize(int size);
    void refresh();

    SubtitleSettingsModel model_;
    AppSwitch* switch_;
    AppSlider* slider_;
    StyledLabel* sizeLabel_;
    ColorSwatch* textSwatch_;
    ColorSwatch* backgroundSwatch_;
    QWidget* preview_;
    NormalBtn* ok_;
    NormalBtn* cancel_;
};
