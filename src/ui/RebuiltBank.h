#pragma once

class QuestionSession;

namespace RebuiltBank {

// When the bank file was replaced (rebuilt) since generation, matches every
// question of the session to the same question (same table, same text) in the
// new file; a question the new file no longer has gets id 0 and is not shown.
// Returns true and moves generation on when it did so.
bool Follow(QuestionSession &session, int &generation);

} // namespace RebuiltBank
