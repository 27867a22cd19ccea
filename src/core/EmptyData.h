#pragma once
// Clearing chosen groups of tables of the current account set, for a super
// user starting over. The built-in rows ("000", "1", "RMB", "public" and the
// head warehouse "101") stay.

// The groups, named after their boxes; the defaults are the boxes' first ticks.
struct EmptyDataGroups {
    bool Base = false;      // common data: cities, currencies, colours, seasons ...
    bool JxcBase = false;   // base data: customers, providers, warehouses, users, grants
    bool MMF = false;       // goods
    bool JxcData = true;    // business data: bills and what belongs to them, ledgers, payments
    bool JXCStock = true;   // stock book and its month rows
    bool LogFile = true;    // login log and event log
};

// Runs the ticked groups in their fixed order, one event-log row before each
// group but the logs, all in one transaction that first holds every table it
// changes against other workstations' postings (run again whole after a
// deadlock with one). Tables and columns come from the
// fixed lists and are used only where the database holds them as base tables;
// the others are skipped. False (nothing changed) when a statement failed,
// which the SQL services have shown and logged.
bool EmptyData(const EmptyDataGroups& groups);
