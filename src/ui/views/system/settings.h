#pragma once

#include <QColor>
#include <QWidget>
#include <memory>

class Clock;
struct AppSettings;
class ColorPicker;
class Navigator;
class LocalPreferences;
class PrinterBluetoothHelper;
struct PageServices;
class QGridLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class StoreController;
class ToggleSwitch;

// The settings page: the theme colour picker, the store's printer address with a test
// print, a receipt preview and the automatic receipt switch, the low-stock threshold, and
// the linked devices. Made afresh each time the page is selected; it stores the switch
// ("receipt") and the threshold ("low_stock_threshold").
class SettingsPage : public QWidget {
    Q_OBJECT
  public:
    static inline const QColor kStartColor = QColor::fromRgba(0xFF2196F3);

    explicit SettingsPage(const PageServices& services, QWidget* parent = nullptr);
    ~SettingsPage() override;

    QColor screenPickerColor() const { return screenPickerColor_; }

    ColorPicker* colorPicker() const { return picker_; }
    QLabel* macAddressLabel() const { return macAddress_; }
    QPushButton* testPrintButton() const { return testPrint_; }
    ToggleSwitch* receiptSwitch() const { return receiptSwitch_; }
    QPushButton* previewButton() const { return preview_; }
    QSpinBox* lowStockThreshold() const { return threshold_; }
    // "Largest discount a cashier may give"; only the store's owner can change it.
    QSpinBox* discountLimit() const { return discountLimit_; }

    // Draws the page from the stored state: the "receipt" preference, the store's printer
    // address and the chosen colour.
    void redraw();

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* buildThemeSection();
    QWidget* buildPrinterSection();
    QWidget* buildStockSection();
    QWidget* buildLinkedDevicesSection();
    void setAlwaysPrint(bool on);
    void runTestPrint();
    void openReceiptPreview();
    void setLowStockThreshold(int threshold);
    void placeSections(int perRow);

    StoreController& store_;
    Navigator& navigator_;
    const Clock& clock_;
    LocalPreferences& preferences_;
    const AppSettings& settings_;
    PrinterBluetoothHelper* printer_;
    QColor screenPickerColor_ = kStartColor;
    bool alwaysPrint_ = false;
    ColorPicker* picker_ = nullptr;
    QLabel* macAddress_ = nullptr;
    QLabel* linkedDevice_ = nullptr;
    QLabel* linkedPrinter_ = nullptr;
    QPushButton* testPrint_ = nullptr;
    ToggleSwitch* receiptSwitch_ = nullptr;
    QPushButton* preview_ = nullptr;
    QSpinBox* threshold_ = nullptr;
    QSpinBox* discountLimit_ = nullptr;
    QGridLayout* sectionsGrid_ = nullptr;
    QList<QWidget*> sections_;
    QList<QWidget*> dividers_;
    int sectionsPerRow_ = 0;
};
