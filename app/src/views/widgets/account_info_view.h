#pragma once

#include "views/widgets/selectable_text.h"

#include <QString>
#include <QWidget>

class QLabel;

// The account dialog's box: a header band with the title, then the device's MAC address and
// device key (selectable, to copy them) and the selected playlist's expiry date.
class AccountInfoView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 700;
    static constexpr int kHeight = 350;
    static constexpr int kHeaderHeight = 60;

    AccountInfoView(const QString& macAddress, const QString& deviceKey, const QString& expiry,
                    QWidget* parent = nullptr);

    SelectableText* macAddressValue() const { return mac_; }
    SelectableText* deviceKeyValue() const { return key_; }
    QLabel* expiryValue() const { return expiry_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SelectableText* mac_;
    SelectableText* key_;
    QLabel* expiry_;
};
