#include "modes/questions/QuestionDraw.h"

#include "core/GameManager.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace tl {

void RowDraw::Draw(int poolSize) {
    numbers.clear();
    for (int i = 0; i < poolSize; ++i)
        numbers.push_back(i);
    max = poolSize;
    for (int& row : index) {
        if (numbers.empty()) {
            Log::WarningOnce("Question: fewer than four rows to draw from");
            row = 0;
            continue;
        }
        int j = Random::Range(0, int(numbers.size()));
        row = numbers[size_t(j)];
        numbers.erase(numbers.begin() + j);
    }
}

namespace {

Picture PictureOf(const QuestionKind& kind, const GameManager* pictures, int id) {
    const std::vector<Picture>* list = pictures ? &(pictures->*kind.pictures) : nullptr;
    if (list && id >= 0 && size_t(id) < list->size())
        return (*list)[size_t(id)];
    Log::WarningOnce("Question: no picture " + std::to_string(id) + " for kind " + std::to_string(kind.code));
    return {};
}

// Picture kinds: the four rows, then the right slot; the picture is the
// right slot's row.
Question DrawPictureQuestion(const QuestionKind& kind, RowDraw& draw, const GameManager* pictures) {
    Question q;
    q.kind = kind.code;
    draw.Draw(*kind.poolSize);
    q.correctSlot = Random::Range(0, 4);
    const int pictured = draw.index[size_t(q.correctSlot)];
    q.picture = PictureOf(kind, pictures, pictured);
    q.row = pictured;
    q.subject = kind.namesSubject ? pictured : 0;
    for (size_t slot = 0; slot < 4; ++slot)
        q.answers[slot] = kind.answerOf(draw.index[slot]);
    return q;
}

// Fact kinds: a subject, four candidates from another table, drawn again
// while the subject's answer is among them; then one of three placements.
Question DrawFactQuestion(const QuestionKind& kind, RowDraw& draw, const GameManager* pictures) {
    const FactKind& fact = *kind.fact;
    Question q;
    q.kind = kind.code;
    Fact subject;
    for (int attempt = 1;; ++attempt) {
        const int p = Random::Range(0, *fact.subjectPool);
        subject = fact.subjectOf(p);
        q.picture = PictureOf(kind, pictures, fact.picturesSubject ? p : 0);
        q.row = p;
        q.subject = kind.namesSubject ? p : 0;
        draw.Draw(*kind.poolSize);
        bool clash = false;
        for (size_t slot = 0; slot < 4; ++slot) {
            q.answers[slot] = kind.answerOf(draw.index[slot]);
            clash = clash || q.answers[slot] == subject.answer;
        }
        if (!clash)
            break;
        // Tables where every subject's answer is among every draw would
        // otherwise hold the game here for ever.
        if (attempt >= MaxRedraws) {
            Log::Error("Question: every draw of kind " + std::to_string(kind.code) +
                       " holds its right answer; check the tables");
            break;
        }
    }
    // The right answer replaces the candidate of its slot.
    const int r = Random::Range(0, 3);
    q.correctSlot = r == 2 ? fact.thirdPlacement : r;
    q.answers[size_t(q.correctSlot)] = subject.answer;
    q.year = subject.year;
    return q;
}

}  // namespace

std::optional<Question> DrawQuestion(int kind, RowDraw& draw, const GameManager* pictures) {
    const QuestionKind* k = FindKind(kind);
    if (!k) {
        Log::Warning("Question: unknown kind " + std::to_string(kind));
        return std::nullopt;
    }
    Question q = k->fact ? DrawFactQuestion(*k, draw, pictures) : DrawPictureQuestion(*k, draw, pictures);
    // The tables' names decide the draw; the player reads them in his language.
    if (k->answerKeyOf)
        for (size_t slot = 0; slot < 4; ++slot)
            if (std::string key = k->answerKeyOf(q.answers[slot]); Localization::HasKey(key)) {
                q.answerKeys[slot] = key;
                q.answers[slot] = Localization::Get(key);
            }
    return q;
}

}  // namespace tl
