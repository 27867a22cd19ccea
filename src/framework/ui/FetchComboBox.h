#pragma once
// An editable combo box whose items are read when they are needed, never the
// whole table at once: typing offers the first matches of the typed text in a
// completer, and opening the list fills it with the first matches of the text
// in the box. The source is a limited look-up (a prefix served by an index).

#include <QComboBox>
#include <functional>

class QCompleter;
class QStringListModel;

class FetchComboBox : public QComboBox {
    Q_OBJECT
public:
    // The values starting with prefix (all when empty), at most limit of them.
    using Source = std::function<QStringList(const QString& prefix, int limit)>;
    explicit FetchComboBox(QWidget* parent = nullptr);
    void setSource(Source source) { m_source = std::move(source); }
    // Drops the items read so far; the next opening reads them again.
    void forgetItems();
    // What the completer offers for the text typed last.
    QStringList offered() const;
    void showPopup() override;

    static constexpr int Limit = 100;

private:
    void offer(const QString& typed);
    Source m_source;
    QStringListModel* m_matches;
    QCompleter* m_completer;
};
