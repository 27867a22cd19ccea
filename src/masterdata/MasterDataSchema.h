#pragma once
// The schema module "masterdata": goods, partners, code trees and the small
// code tables.

#include "Schema.h"

// The rows the module's seed delivers besides its built-in "000" rows, roots,
// layouts and buttons. A delivered row joins this list; its digest brings it
// to existing account sets without a raised seed version.
QList<DeliveredRow> MasterDataDeliveredRows();
