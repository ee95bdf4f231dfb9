#pragma once

namespace jvr::webadmin {

// Phrase types of v_jvr_phrases: what a phrase names. Part of the help door (HelpWindows.h), whose
// callers name the phrase they open the translations of.
enum class PhraseType { Term = 1, Scheme = 2, TransactionGroup = 3, FeedbackType = 4 };

}  // namespace jvr::webadmin
