/*
 * Holds one bonus range table. Its rows are a read-only data set over the database's range
 * function for one bonus type. Inserts, updates and deletes go through routines, and each one is
 * followed by a fresh read of the rows. The add and edit dialogs collect the borders and percent,
 * pass them on, and show the message for the answer code. The two subclasses differ only in the
 * kind they give the base, which sets both the query's parameter and the inserted bonus type.
 */
#include "admin/web/bonus/TADBonusRanges.h"

#include <QString>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/data/FieldValue.h"
#include "ComUnits/dialogs/MessageDlgLang.h"
#include "ComUnits/dialogs/ModalRun.h"
#include "ComUnits/forms/StoreAndReturn.h"
#include "ComUnits/helpers/OraFunctions.h"
#include "admin/web/WebAdminTexts.h"
#include "admin/web/bonus/TfmADRangesModify.h"
#include "platform/db/Session.h"

namespace jvr::webadmin {

TADBonusRanges::TADBonusRanges(db::Session& session, const std::string& schema, BonusRangeKind kind)
    : session_(session), kind_(kind), ranges_(std::make_unique<data::DataSet>()) {
  ranges_->setObjectName("oqADBonusRanges");
  // The query reads one bonus type's ranges. The schema, the key field, the session and the
  // parameter are all set before Open at the end of the constructor.
  ranges_->SetSql(
      "SELECT r.bonus_range, r.percent, r.ad_ranges_id, r.left_range_border, r.right_range_border "
      "FROM &shema.jvr_utils__get_ad_ranges(CAST(:p_bonus_type AS integer)) r");
  comunits::fSetShemaComponent(ranges_.get(), QString::fromStdString(schema));
  ranges_->SetKeyFields("AD_RANGES_ID");
  // Read-only, so the grid cannot edit a row; changes reach the database only through the routines
  // below.
  ranges_->SetReadOnly(true);
  ranges_->SetSession(&session_);
  // The kind's enum value is the bonus type: 0 for PrMes, 1 for Popravka.
  ranges_->SetParam("p_bonus_type", std::int64_t{static_cast<int>(kind)});
  // The range as the range dialog writes its borders, in the locale's digit groups ("1 000 - 9 999").
  ranges_->AddCalculatedField(data::CalculatedField("RANGE_SHOWN"), ranges_.get(), [](const data::RowView& row) {
    const auto border = [&](const char* name) { return data::LocaleNumber(row.Value(name).toString().toStdString()); };
    return QVariant(border("LEFT_RANGE_BORDER") + " - " + border("RIGHT_RANGE_BORDER"));
  });
  ranges_->Open();
}

TADBonusRanges::~TADBonusRanges() = default;

// For a call with a result, the value is carried out of the void wrapper through `answer`, which
// starts value-initialised.
template <class Call>
auto TADBonusRanges::ThenRefresh(Call&& call) -> decltype(call()) {
  // The rows are read again before a failure goes on, on the row they were on.
  if constexpr (std::is_void_v<decltype(call())>) {
    comunits::StoreAndReturn(*ranges_, nullptr, {.recNo = 0}, call);
  } else {
    decltype(call()) answer{};
    comunits::StoreAndReturn(*ranges_, nullptr, {.recNo = 0}, [&] { answer = call(); });
    return answer;
  }
}

// Sends the kind fixed in the constructor together with the borders and the percent. P_RESULT is
// read as an int, with RangeResult::Error given as AsInt's default, which RangeResultMessage turns
// into the error text.
std::int64_t TADBonusRanges::InsertOfKind(std::int64_t left, std::int64_t right, double percent) {
  return ThenRefresh([&] {
    return session_
        .Call("JVR_UTILS.INS_AD_RANGE", db::Params{{"p_left_range_border", left},
                                                   {"p_right_range_border", right},
                                                   {"p_percent", percent},
                                                   {"p_bonus_type", std::int64_t{static_cast<int>(kind_)}}})
        .Out("P_RESULT")
        .AsInt(static_cast<int>(RangeResult::Error));
  });
}

// The arguments run left, percent, right, unlike InsertRange's left, right, percent; EditRange
// passes them in this order. The id travels as text, as it was read from the current row.
std::int64_t TADBonusRanges::UpdateRange(const std::string& id, std::int64_t left, double percent, std::int64_t right) {
  return ThenRefresh([&] {
    return session_
        .Call("JVR_UTILS.UPD_AD_RANGE", db::Params{{"p_AD_RANGES_ID", id},
                                                   {"p_left_range_border", left},
                                                   {"p_right_range_border", right},
                                                   {"p_percent", percent}})
        .Out("P_RESULT")
        .AsInt(static_cast<int>(RangeResult::Error));
  });
}

void TADBonusRanges::DeleteRange() {
  if (!ranges_->IsActive() || ranges_->IsEmpty()) return;
  // The id is read before the call, while the current row is still the one to delete. The
  // routine's answer is discarded, so a refused delete shows no message.
  const std::string id = ranges_->FieldValue("AD_RANGES_ID").toString().toStdString();
  ThenRefresh([&] { (void)session_.Call("JVR_UTILS.DEL_AD_RANGE", db::Params{{"p_AD_RANGES_ID", id}}); });
}

void TADBonusRanges::ShowAnswer(QWidget* parent, std::int64_t code) {
  // Code 0 shows nothing; any other code shows its text in an error box.
  if (const auto message = RangeResultMessage(code)) comunits::ShowErrorBox(parent, *message);
}

void TADBonusRanges::AddRange(QWidget* parent) {
  TfmADRangesModify dialog(parent);
  dialog.setWindowTitle(QString::fromStdString(rstrAddRange));
  if (comunits::ExecModal(dialog) != QDialog::Accepted) return;
  // InsertRange is virtual, so the subclass's version runs and passes the kind on through
  // InsertOfKind. A cancelled dialog changes nothing.
  ShowAnswer(parent, InsertRange(dialog.Left(), dialog.Right(), dialog.Percent()));
}

void TADBonusRanges::EditRange(QWidget* parent) {
  if (!ranges_->IsActive() || ranges_->IsEmpty()) return;
  // The id is taken before the modal dialog runs, and the dialog starts from this row's borders
  // and percent.
  const std::string id = ranges_->FieldValue("AD_RANGES_ID").toString().toStdString();
  TfmADRangesModify dialog(parent);
  dialog.setWindowTitle(QString::fromStdString(rstrEditRange));
  dialog.SetValues(ranges_->FieldValue("LEFT_RANGE_BORDER").toLongLong(),
                   ranges_->FieldValue("RIGHT_RANGE_BORDER").toLongLong(), ranges_->FieldValue("PERCENT").toDouble());
  if (comunits::ExecModal(dialog) != QDialog::Accepted) return;
  ShowAnswer(parent, UpdateRange(id, dialog.Left(), dialog.Percent(), dialog.Right()));
}

TPrMesBonusRanges::TPrMesBonusRanges(db::Session& session, const std::string& schema)
    : TADBonusRanges(session, schema, BonusRangeKind::PrMes) {}

std::int64_t TPrMesBonusRanges::InsertRange(std::int64_t left, std::int64_t right, double percent) {
  return InsertOfKind(left, right, percent);
}

TPopravkaBonusRanges::TPopravkaBonusRanges(db::Session& session, const std::string& schema)
    : TADBonusRanges(session, schema, BonusRangeKind::Popravka) {}

std::int64_t TPopravkaBonusRanges::InsertRange(std::int64_t left, std::int64_t right, double percent) {
  return InsertOfKind(left, right, percent);
}

// Any kind other than PrMes gives the Popravka table.
std::unique_ptr<TADBonusRanges> MakeBonusRanges(BonusRangeKind kind, db::Session& session, const std::string& schema) {
  if (kind == BonusRangeKind::PrMes) return std::make_unique<TPrMesBonusRanges>(session, schema);
  return std::make_unique<TPopravkaBonusRanges>(session, schema);
}

}  // namespace jvr::webadmin
