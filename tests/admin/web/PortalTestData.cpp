/*
 * Copies the portal's settings tables into temporary tables of one owner session and writes them
 * back when the guard is destroyed; also makes feedback types for tests. Test types and the rows
 * that use them are recognised by type name and login, and they are removed both when the guard is
 * made and when it goes.
 */
#include "tests/admin/web/PortalTestData.h"

#include <iostream>

#include "tests/admin/web/WebAdminTestDb.h"

namespace jvr::webadmin::test {

namespace {

// Messages and phrases are deleted before the types, because the phrase delete finds its rows
// through the ids of the test types.
void RemoveTestTypes(db::Session& owner) {
  owner.ExecuteScript(R"(
DELETE FROM jvr_web_feedback_msg WHERE login_name = 'portal-test';
DELETE FROM jvr_web_phrase WHERE type_id = 4 AND id IN (SELECT type_id FROM jvr_web_feedback_type
                                                         WHERE type_name LIKE 'Portal test%');
DELETE FROM jvr_web_feedback_type WHERE type_name LIKE 'Portal test%';)");
}

}  // namespace

KeptPortal::KeptPortal() : owner_(OwnerSession()) {
  RemoveTestTypes(*owner_);
  // Leftover test types are removed first, so the copies hold none; temporary tables live only in
  // their own session, so the destructor must restore through this same owner_.
  owner_->ExecuteScript(R"(
CREATE TEMP TABLE kept_params AS SELECT * FROM jvr_exchange_params;
CREATE TEMP TABLE kept_templates AS SELECT * FROM jvr_web_feedback_template;
CREATE TEMP TABLE kept_types AS SELECT * FROM jvr_web_feedback_type;
CREATE TEMP TABLE kept_phrases AS SELECT * FROM jvr_web_phrase WHERE type_id = 4;)");
}

KeptPortal::~KeptPortal() {
  try {
    RemoveTestTypes(*owner_);
    // Parameters and templates are replaced whole; types and phrases are only added back, skipping
    // rows that still exist, so kept rows that were deleted return and the test types removed
    // above stay gone.
    owner_->ExecuteScript(R"(
DELETE FROM jvr_exchange_params;
INSERT INTO jvr_exchange_params SELECT * FROM kept_params;
DELETE FROM jvr_web_feedback_template;
INSERT INTO jvr_web_feedback_template SELECT * FROM kept_templates;
INSERT INTO jvr_web_feedback_type SELECT * FROM kept_types ON CONFLICT DO NOTHING;
INSERT INTO jvr_web_phrase SELECT * FROM kept_phrases ON CONFLICT DO NOTHING;)");
  } catch (const std::exception& e) {
    // A destructor must not throw, so a failed restore is only reported.
    std::cerr << "portal settings not restored: " << e.what() << '\n';
  }
}

int MakeFeedbackType(const char* name, bool used) {
  // The id comes back as text and is converted here; the message uses the login by which
  // RemoveTestTypes deletes messages.
  const int id = std::stoi(
      OwnerValue("INSERT INTO jvr_web_feedback_type (type_name) VALUES (:n) RETURNING type_id", {{"n", name}}));
  if (used) {
    OwnerExecute("INSERT INTO jvr_web_feedback_msg (type_id, login_name, text_msg) VALUES (:t, 'portal-test', 'Hi')",
                 {{"t", std::int64_t{id}}});
  }
  return id;
}

}  // namespace jvr::webadmin::test
