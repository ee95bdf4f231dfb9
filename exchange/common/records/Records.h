#pragma once

// Every record type of the YD-to-web direction.
#include "exchange/common/records/CardRecords.h"
#include "exchange/common/records/ClientRecords.h"
#include "exchange/common/records/EmitentRecords.h"
#include "exchange/common/records/ResultRecords.h"
#include "exchange/common/records/TariffCouponRecords.h"
#include "exchange/common/records/TrnRecords.h"
