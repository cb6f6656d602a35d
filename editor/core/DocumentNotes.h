// The one German line shown beside the chosen document: what a printed photo
// is good for, and how sure its values are.
#pragma once

#include <QString>

namespace pix {

struct DocumentRule;

// Empty for "Freie Größe" (nullptr) and for confirmed rows a printed photo
// serves.
QString DocumentNote(const DocumentRule* rule);

} // namespace pix
