#pragma once
// The function right the stocktaking terminal's imports need.

namespace TerminalData {

// True for a super user or a user granted "ChkMachine"; otherwise told
// ("对不起,你没有操作本功能的权限!") and false. A failing look-up is shown and gives false.
bool UserMayImport();

} // namespace TerminalData
