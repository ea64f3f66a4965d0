// The glossary's part of the translation memory: its terms in the memory's database.
#include "memory/Sqlite.h"
#include "memory/TranslationMemory.h"

namespace vorla::memory {

TranslationMemory::TermsAdded TranslationMemory::AddTerms(const std::string& sourceLanguage,
                                                          const std::string& targetLanguage,
                                                          const std::vector<GlossaryTerm>& terms) {
    if (readOnly_) throw MemoryError(MemoryError::Kind::ReadOnly, Path(), "it was opened for reading only");
    TermsAdded result;
    if (terms.empty()) return result;
    SqliteTransaction transaction(*database_);
    const std::int64_t languages = LanguagesId(sourceLanguage, targetLanguage);
    SqliteStatement find(*database_, "SELECT id, note, kind FROM glossary WHERE languages = ?1 AND term = ?2 AND translation = ?3");
    SqliteStatement insert(*database_,
                           "INSERT INTO glossary(languages, term, translation, note, kind, created) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    SqliteStatement update(*database_, "UPDATE glossary SET note = ?2, kind = ?3 WHERE id = ?1");
    const std::int64_t now = CurrentUnitTime();
    for (const GlossaryTerm& term : terms) {
        const auto kind = static_cast<std::int64_t>(term.kind);
        find.Reset();
        find.Bind(1, languages);
        find.Bind(2, term.term);
        find.Bind(3, term.translation);
        if (find.Step()) {
            const std::int64_t id = find.Integer(0);
            const bool same = find.Text(1) == term.note && find.Integer(2) == kind;
            find.Reset();
            if (same) {
                ++result.unchanged;
                continue;
            }
            update.Reset();
            update.Bind(1, id);
            update.Bind(2, term.note);
            update.Bind(3, kind);
            update.Step();
            ++result.updated;
            continue;
        }
        find.Reset();
        insert.Reset();
        insert.Bind(1, languages);
        insert.Bind(2, term.term);
        insert.Bind(3, term.translation);
        insert.Bind(4, term.note);
        insert.Bind(5, kind);
        insert.Bind(6, now);
        insert.Step();
        ++result.added;
    }
    transaction.Commit();
    return result;
}

std::vector<GlossaryTerm> TranslationMemory::Terms(const std::string& sourceLanguage, const std::string& targetLanguage) {
    SqliteStatement select(*database_,
                           "SELECT g.id, g.term, g.translation, g.note, g.kind FROM glossary g"
                           " JOIN languages l ON l.id = g.languages WHERE l.source = ?1 AND l.target = ?2"
                           " ORDER BY g.term, g.translation");
    select.Bind(1, sourceLanguage);
    select.Bind(2, targetLanguage);
    std::vector<GlossaryTerm> terms;
    while (select.Step()) {
        GlossaryTerm term;
        term.id = select.Integer(0);
        term.term = select.Text(1);
        term.translation = select.Text(2);
        term.note = select.Text(3);
        const std::int64_t kind = select.Integer(4);
        // A kind a newer program wrote is read as the plainest.
        term.kind = kind == 1 ? TermKind::DoNotTranslate : kind == 2 ? TermKind::Forbidden : TermKind::Normal;
        terms.push_back(std::move(term));
    }
    return terms;
}

std::int64_t TranslationMemory::DeleteTerms(const std::vector<std::int64_t>& ids) {
    if (readOnly_) throw MemoryError(MemoryError::Kind::ReadOnly, Path(), "it was opened for reading only");
    SqliteTransaction transaction(*database_);
    SqliteStatement remove(*database_, "DELETE FROM glossary WHERE id = ?1");
    std::int64_t deleted = 0;
    for (const std::int64_t id : ids) {
        remove.Reset();
        remove.Bind(1, id);
        remove.Step();
        deleted += database_->Changes();
    }
    transaction.Commit();
    return deleted;
}

std::vector<TranslationMemory::GlossaryPair> TranslationMemory::GlossaryPairs() {
    SqliteStatement select(*database_,
                           "SELECT l.source, l.target, count(*) FROM glossary g JOIN languages l ON l.id = g.languages"
                           " GROUP BY g.languages ORDER BY l.source, l.target");
    std::vector<GlossaryPair> pairs;
    while (select.Step()) {
        pairs.push_back({std::string(select.Text(0)), std::string(select.Text(1)), select.Integer(2)});
    }
    return pairs;
}

}  // namespace vorla::memory
