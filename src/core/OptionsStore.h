#pragma once
// The company options (SoftUserMsg "000", MatIOSysOption, MatSysOption) and the
// workstation options (registry "参数设置") as the options window edits them,
// without the window.
//
// Values are keyed by the name of the control that shows them and held as the
// control shows them: check boxes "1"/"0", prices by their Chinese names, the
// stock-out type by its name. Every stored value is loaded, also for controls
// that are hidden, so a save writes back what it found.
#include <QMap>
#include <QString>
#include <QStringList>

using OptionValues = QMap<QString, QString>;

namespace OptionsStore {

// Reads every option. Keys absent from the result were not loaded (no row).
OptionValues Load();

// Saves every option: the three rows in one transaction, then the workstation
// options. Needs the right "UserSetup". Tells the user the outcome; on success
// the program-wide options are loaded again. False when refused or failed.
bool Save(const OptionValues& values);

// Conversions of the two price-type boxes: shown name <-> stored word.
QString SalePriceTypeToStored(const QString& shown);
QString SalePriceTypeShown(const QString& stored);
QString MovePriceTypeToStored(const QString& shown);
QString MovePriceTypeShown(const QString& stored);

// Look-ups of the POS page.
QStringList OutTypeNames();
QString LocateName(const QString& locateId);
QString SubjectName(const QString& subjectId);

// Whether the letter-length boxes of a partner code rule are shown.
bool CodeRuleHasLetters(const QString& rule);

// The subject tree code after re-coding ("12345" + 2-digit segments become
// 3-digit segments); empty for codes of other lengths than 7, 9 and 11.
QString RecodedSubjectTreeID(const QString& treeId);
// Re-codes the subject tree codes of Subject and SubjectBegin, each row once.
// A table whose codes already follow the 3-digit segments is left alone, so a
// second run changes nothing. Returns the number of codes changed, -1 on failure
// (nothing changed then).
int RecodeSubjects();

} // namespace OptionsStore
