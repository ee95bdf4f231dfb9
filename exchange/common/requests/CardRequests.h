#pragma once

#include <stdexcept>
#include <string>

#include "exchange/common/requests/RequestRecord.h"

namespace jvr::requests {

// A client asks to block a lost card.
class TBlockCardRequest : public TableRecord<TBlockCardRequest, RequestRecord> {
 public:
  static constexpr const char* kItemTag = "BLOCK_CARD";
  TBlockCardRequest() = default;
  static const RecordDef<TBlockCardRequest>& Def();
  // The comment is cut to its column (with a journal warning); a P_RESULT of -1 raises
  // BlockCardNotSupported.
  void SaveToDB(DbTarget& db) override;
  [[nodiscard]] const char* BuildCall(db::Params& params) const override;

  int Id = 0, ClientId = 0, ClientType = 0;
  std::string CardNumber;
  DateTime DateCreate;
  std::string Comment;
};

// The YD side takes no block-card requests.
class BlockCardNotSupported : public std::runtime_error {
 public:
  BlockCardNotSupported(int clientId, int clientType);
};

// A client asks to change the holder name of a card.
class TChangeHolderRequest : public TableRecord<TChangeHolderRequest, RequestRecord> {
 public:
  static constexpr const char* kItemTag = "CHANGE_HOLDER";
  TChangeHolderRequest() = default;
  static const RecordDef<TChangeHolderRequest>& Def();
  // The name is cut to its column, with a journal warning.
  void SaveToDB(DbTarget& db) override;
  [[nodiscard]] const char* BuildCall(db::Params& params) const override;

  int Id = 0, ClientId = 0, ClientType = 0;
  std::string CardNumber;
  DateTime DateCreate;
  std::string NewHolderName;
};

// A phone number kept for a card: OperationId 1 sets it, 2 removes it, any other does nothing.
class TCardDetail : public TableRecord<TCardDetail, RequestRecord> {
 public:
  static constexpr const char* kItemTag = "CARD_DETAIL";
  TCardDetail() = default;
  static const RecordDef<TCardDetail>& Def();
  [[nodiscard]] int RoutineIndex() const { return OperationId == 1 ? 0 : OperationId == 2 ? 1 : -1; }

  int ClientId = 0, ClientType = 0;
  std::string CardNumber, Phone;
  int OperationId = 0;
};

}  // namespace jvr::requests
