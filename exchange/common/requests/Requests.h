#pragma once

// Every record type of the web-to-YD direction.
#include "exchange/common/requests/CardRequests.h"
#include "exchange/common/requests/ClientRequests.h"
#include "exchange/common/requests/ControlRecords.h"
#include "exchange/common/requests/CouponRequests.h"
#include "exchange/common/requests/PaymentRequests.h"
