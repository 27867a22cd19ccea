#pragma once
// Where each kind of master-data code is copied, one list per kind, in the
// order a renumbering rewrites them (the kind's own table among them). A
// subsystem that adds a table storing one of these codes adds it here; pairs
// whose table is not in the account set are passed over.

#include "CodeColumns.h"

// Provider codes (ProviderID): purchase and supply bills, payables, Provider last.
const CodeColumns& ProviderCodeColumns();
// Customer codes (CustomerID): sales bills, receivables, gift redemptions,
// Customer last.
const CodeColumns& CustomerCodeColumns();
// Goods keys (MatID): bill lines, stock, stocktaking, stock card, month
// balances and bills of materials (as component, then as parent).
const CodeColumns& GoodsCodeColumns();
// Warehouse codes: bills, stock, Locate itself, view and operate grants, and the
// warehouse copies in goods, partners, subjects, departments and users.
const CodeColumns& LocateCodeColumns();
// Department codes (DeptID): the users' departments.
const CodeColumns& DeptCodeColumns();
// Region codes (CityID): providers and customers.
const CodeColumns& CityCodeColumns();
