// Properties of the comparison and the merge over generated catalogues: a seeded base catalogue
// and versions of it made by random edits, each made canonical by one import and export.

#include "compare/CatalogueComparison.h"
#include "compare/ThreeWayMerge.h"
#include "core/AppError.h"
#include "core/Progress.h"
#include "db/Database.h"
#include "db/TdsExport.h"
#include "support/CatalogueFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFiles.h"

#include <QHash>
#include <QHashSeed>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// ---- The catalogue as the test sees it: no engine, no export.

struct Field
{
    QString name;
    QString description;
    int length = 0;
};

using Values = QHash<QString, QString>; // by field name; a missing one is empty

struct Line
{
    int id = 0; // who the line is, for the edits; never written
    Values values;
};

struct Group
{
    QString name;
    QList<Line> lines; // the first is the head line, TYP "-", the description in BENÄMNING
};

struct Catalogue
{
    QList<Field> fields;
    QList<Group> groups;
    QList<Values> equivalences;
};

const QString kBl = QStringLiteral("BL_NAME");
const QString kTyp = QStringLiteral("TYP");
const QString kBen = QStringLiteral("BENÄMNING");

QString rendered(const QList<Field> &fields, const Values &values)
{
    QList<QPair<QString, int>> cells;
    for (const Field &f : fields)
        cells << qMakePair(values.value(f.name), f.length);
    return TestFiles::record(cells);
}

QStringList tdsLines(const Catalogue &c)
{
    QStringList lines;
    for (const Group &g : c.groups) {
        for (const Line &l : g.lines)
            lines << rendered(c.fields, l.values);
    }
    for (const Values &e : c.equivalences)
        lines << rendered(c.fields, e);
    return lines;
}

QByteArray tdxBytes(const Catalogue &c)
{
    QStringList lines;
    for (const Field &f : c.fields)
        lines << QStringLiteral("%1,%2,%3").arg(f.name, f.description).arg(f.length);
    return TestFiles::crlf(lines);
}

const Group *groupNamed(const Catalogue &c, const QString &name)
{
    for (const Group &g : c.groups) {
        if (g.name == name)
            return &g;
    }
    return nullptr;
}

// Iterates the list as non-const so that it detaches: a catalogue copied from another (the
// base, the other side) shares its groups until then, and an edit must not reach them.
Group *groupNamed(Catalogue &c, const QString &name)
{
    for (Group &g : c.groups) {
        if (g.name == name)
            return &g;
    }
    return nullptr;
}

// The group and place of a line; false when it is gone.
bool locate(Catalogue &c, int id, int &group, int &index)
{
    for (group = 0; group < c.groups.size(); ++group) {
        const QList<Line> &lines = c.groups.at(group).lines;
        for (index = 0; index < lines.size(); ++index) {
            if (lines.at(index).id == id)
                return true;
        }
    }
    return false;
}

// ---- Edits

struct Edit
{
    enum class Kind {
        Value,
        Add,
        Remove,
        Move,
        Duplicate,
        AddGroup,
        RemoveGroup,
        DescribeGroup,
        AddEquivalence,
        RemoveEquivalence,
        AppendField,
        InsertField,
        RenameField,
        ResizeField,
        RedescribeField
    };
    Kind kind = Kind::Value;
    int id = 0;     // the line changed, removed or moved; the new line when added
    int anchor = 0; // the line an added or moved one follows
    QString group;
    QString field;
    QString value; // a new value, description or name
    int length = 0;
    int position = 0;
    Values values;     // the added line, or equivalence line
    QList<Line> lines; // the added group
    QString text;      // how a reader finds it in the files
};

void insertAfter(QList<Line> &lines, int anchor, const Line &line)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).id == anchor) {
            lines.insert(i + 1, line);
            return;
        }
    }
    throw std::logic_error("anchor missing");
}

void apply(Catalogue &c, const Edit &e)
{
    using K = Edit::Kind;
    int g = 0;
    int i = 0;
    switch (e.kind) {
    case K::Value:
        if (!locate(c, e.id, g, i))
            throw std::logic_error("line missing");
        c.groups[g].lines[i].values[e.field] = e.value;
        break;
    case K::Add:
    case K::Duplicate:
        insertAfter(groupNamed(c, e.group)->lines, e.anchor, Line{e.id, e.values});
        break;
    case K::Remove:
        if (!locate(c, e.id, g, i))
            throw std::logic_error("line missing");
        c.groups[g].lines.removeAt(i);
        break;
    case K::Move: {
        if (!locate(c, e.id, g, i))
            throw std::logic_error("line missing");
        const Line moved = c.groups[g].lines.takeAt(i);
        insertAfter(c.groups[g].lines, e.anchor, moved);
        break;
    }
    case K::AddGroup:
        c.groups.append(Group{e.group, e.lines});
        break;
    case K::RemoveGroup:
        c.groups.removeIf([&e](const Group &x) { return x.name == e.group; });
        break;
    case K::DescribeGroup:
        groupNamed(c, e.group)->lines[0].values[kBen] = e.value;
        break;
    case K::AddEquivalence:
        c.equivalences.append(e.values);
        break;
    case K::RemoveEquivalence:
        c.equivalences.removeOne(e.values);
        break;
    case K::AppendField:
    case K::InsertField: {
        c.fields.insert(e.kind == K::AppendField ? c.fields.size() : e.position,
                        Field{e.field, e.value, e.length});
        for (Group &group : c.groups) {
            for (Line &l : group.lines) {
                if (e.values.contains(QString::number(l.id)))
                    l.values[e.field] = e.values.value(QString::number(l.id));
            }
        }
        break;
    }
    case K::RenameField:
        for (Field &f : c.fields) {
            if (f.name == e.field)
                f.name = e.value;
        }
        for (Group &group : c.groups) {
            for (Line &l : group.lines)
                l.values[e.value] = l.values.take(e.field);
        }
        for (Values &v : c.equivalences)
            v[e.value] = v.take(e.field);
        break;
    case K::ResizeField:
        for (Field &f : c.fields) {
            if (f.name == e.field)
                f.length = e.length;
        }
        break;
    case K::RedescribeField:
        for (Field &f : c.fields) {
            if (f.name == e.field)
                f.description = e.value;
        }
        break;
    }
}

// What the other side has done, so that the edits of two sides stay apart: no field of a line
// changed by both, no key whose lines one side adds, removes or moves touched by the other, the
// order of a group changed by one side only, a removed group left alone by the other.
struct Claims
{
    QHash<QString, int> orderOwner;         // group -> side that adds, removes or moves in it
    QHash<QString, QSet<int>> groupTouched; // group -> sides with any edit in it
    QSet<QString> sealed;                   // groups removed by a side
    QSet<QString> described;                // groups described anew
    QSet<QString> keysMoved[2];             // "group|TYP" of lines added, removed, moved
    QSet<QString> keysValued[2];            // "group|TYP" of lines with a changed value
    QSet<QPair<int, QString>> fieldsValued[2];
    QList<Values> equivalencesRemoved;
};

QString keyOf(const QString &group, const QString &type)
{
    return group + QLatin1Char('|') + type;
}

// The text of a line for a reader of the edit list: its group, type and a little of its name.
QString who(const Group &g, const Line &l)
{
    return QStringLiteral("%1 typ %2 \"%3\" (#%4)")
        .arg(g.name, l.values.value(kTyp), l.values.value(kBen))
        .arg(l.id);
}

const QStringList kWords = {"Kontaktor", "Relä",   "Säkring", "Brytare", "Plint",
                            "Ändbricka", "Öljett", "Åtdrag",  "Skåp",    "Hjälpkontakt"};
const QStringList kAdjectives = {"liten", "stor", "röd",    "grön",   "d'Artagnan",
                                 "Öst",   "Väst", "O'Hara", "tvåpol", "ände"};
const QStringList kMakers = {"Nordel",    "O'Brien", "Åkerby", "Öberg's", "Ängström",
                             "Lindqvist", "Ekman",   "D'Ore",  ""};
const QStringList kGroupNames = {"Kontaktorer", "Reläer",        "Säkringar",    "Brytare",
                                 "Plintar",     "Kablage",       "Öglor",        "Ändlägen",
                                 "Åskskydd",    "O'Neills skåp", "Dvärgbrytare", "Ljusstyrning",
                                 "Motorskydd",  "Änddon",        "Ärmhållare",   "Övrigt"};

class Generator
{
public:
    explicit Generator(quint32 seed, int maxArticles) : m_rng(seed), m_maxArticles(maxArticles) {}

    int pick(int n) { return int(m_rng.bounded(quint32(n))); }
    bool chance(int percent) { return pick(100) < percent; }
    template <typename T> const T &oneOf(const QList<T> &list)
    {
        return list.at(pick(int(list.size())));
    }

    Catalogue base()
    {
        Catalogue c;
        c.fields = {{kBl, "Blocknamn", 8},
                    {kTyp, "Typ", 3},
                    {kBen, "Benämning", 24},
                    {"FABRIKAT", "Fabrikat", 14},
                    {"ARTNR", "Artikelnummer", 10}};
        const int groups = 2 + pick(3);
        for (int g = 0; g < groups; ++g)
            c.groups << newGroup(1 + pick(m_maxArticles));
        const int equivalences = 1 + pick(3);
        for (int e = 0; e < equivalences; ++e)
            c.equivalences << newEquivalence();
        return c;
    }

    Group newGroup(int articles)
    {
        Group g;
        g.name = QStringLiteral("KVBOG%1").arg(m_nextGroup, 3, 10, QLatin1Char('0'));
        m_nextGroup += 10 + pick(30);
        QString description;
        do {
            description = oneOf(kGroupNames) +
                          (chance(40) ? QStringLiteral(" ") + oneOf(kMakers) : QString());
        } while (m_usedDescriptions.contains(description.trimmed()));
        m_usedDescriptions.insert(description.trimmed());
        g.lines << Line{m_nextId++, {{kBl, g.name}, {kTyp, "-"}, {kBen, description.trimmed()}}};
        int type = 0;
        for (int a = 0; a < articles; ++a) {
            // Now and then a type number twice in a group.
            const bool again = type > 0 && chance(12);
            g.lines << Line{m_nextId++, articleValues(g.name, again ? 1 + pick(type) : ++type)};
        }
        return g;
    }

    Values articleValues(const QString &group, int type)
    {
        Values v{{kBl, group}, {kTyp, QString::number(type)}, {kBen, designation()}};
        v["FABRIKAT"] = oneOf(kMakers);
        if (chance(70))
            v["ARTNR"] = QString::number(1000 + pick(9000000));
        return v;
    }

    QString designation()
    {
        return QStringLiteral("%1 %2 %3")
            .arg(oneOf(kWords), oneOf(kAdjectives))
            .arg(pick(100))
            .left(24)
            .trimmed();
    }

    Values newEquivalence()
    {
        return {{kBl, "KVBOG999"},
                {kBen, QStringLiteral("Ekv %1 %2").arg(oneOf(kWords)).arg(m_nextEquivalence++)}};
    }

    // One edit of the kind on `c` as it now is, or none when nothing fits (no line to move, or
    // all lines claimed by the other side). `side` is 0 or 1 when claims keep two sides apart.
    std::optional<Edit> edit(const Catalogue &c, Edit::Kind kind, Claims *claims = nullptr,
                             int side = 0);

    int takeId() { return m_nextId++; }

private:
    QRandomGenerator m_rng;
    int m_maxArticles;
    int m_nextId = 1;
    int m_nextGroup = 10;
    int m_nextEquivalence = 1;
    int m_nextType = 500;
    int m_nextField = 0;
    QSet<QString> m_usedDescriptions;

    bool mayOrder(const Claims *claims, int side, const QString &group) const
    {
        if (!claims)
            return true;
        const int owner = claims->orderOwner.value(group, -1);
        return !claims->sealed.contains(group) && (owner < 0 || owner == side);
    }
    static int countOf(const Group &g, const QString &type)
    {
        return int(std::count_if(g.lines.cbegin(), g.lines.cend(),
                                 [&type](const Line &l) { return l.values.value(kTyp) == type; }));
    }
    void claimOrder(Claims *claims, int side, const QString &group, const QString &type)
    {
        if (!claims)
            return;
        claims->orderOwner[group] = side;
        claims->groupTouched[group].insert(side);
        claims->keysMoved[side].insert(keyOf(group, type));
    }
};

std::optional<Edit> Generator::edit(const Catalogue &c, Edit::Kind kind, Claims *claims, int side)
{
    using K = Edit::Kind;
    const int other = 1 - side;
    Edit e;
    e.kind = kind;
    // Lines (group, index) that the predicate admits, head lines left out unless asked.
    const auto lines = [&c](const std::function<bool(const Group &, const Line &, int)> &ok) {
        QList<QPair<int, int>> found;
        for (int g = 0; g < c.groups.size(); ++g) {
            const QList<Line> &ls = c.groups.at(g).lines;
            for (int i = 0; i < ls.size(); ++i) {
                if (ok(c.groups.at(g), ls.at(i), i))
                    found << qMakePair(g, i);
            }
        }
        return found;
    };

    switch (kind) {
    case K::Value: {
        QStringList fields;
        for (const Field &f : c.fields) {
            if (f.name != kBl && f.name != kTyp)
                fields << f.name;
        }
        const QString field = oneOf(fields);
        const auto found = lines([&](const Group &g, const Line &l, int i) {
            if (i == 0 && field == kBen)
                return false; // that is the group's description
            if (!claims)
                return true;
            const QString key = keyOf(g.name, l.values.value(kTyp));
            return !claims->sealed.contains(g.name) && countOf(g, l.values.value(kTyp)) == 1 &&
                   !claims->keysMoved[other].contains(key) &&
                   !claims->keysMoved[side].contains(key) &&
                   !claims->fieldsValued[other].contains(qMakePair(l.id, field));
        });
        if (found.isEmpty())
            return std::nullopt;
        const auto [g, i] = oneOf(found);
        const Group &group = c.groups.at(g);
        const Line &line = group.lines.at(i);
        const QString old = line.values.value(field);
        do {
            e.value = field == kBen         ? designation()
                      : field == "ARTNR"    ? QString::number(1000 + pick(9000000))
                      : field == "FABRIKAT" ? oneOf(kMakers)
                                            : QStringLiteral("Ö'%1").arg(pick(1000));
        } while (e.value == old);
        e.id = line.id;
        e.field = field;
        e.text =
            QStringLiteral("%1: %2 \"%3\" -> \"%4\"").arg(who(group, line), field, old, e.value);
        if (claims) {
            claims->fieldsValued[side].insert(qMakePair(line.id, field));
            claims->keysValued[side].insert(keyOf(group.name, line.values.value(kTyp)));
            claims->groupTouched[group.name].insert(side);
        }
        return e;
    }
    case K::Add:
    case K::Duplicate: {
        QList<int> groups;
        for (int g = 0; g < c.groups.size(); ++g) {
            if (mayOrder(claims, side, c.groups.at(g).name) &&
                (kind == K::Add || c.groups.at(g).lines.size() > 1))
                groups << g;
        }
        if (groups.isEmpty())
            return std::nullopt;
        const Group &group = c.groups.at(oneOf(groups));
        const Line &anchor = group.lines.at(pick(int(group.lines.size())));
        QString type = QString::number(m_nextType++);
        if (kind == K::Duplicate) {
            QList<int> candidates;
            for (int i = 1; i < group.lines.size(); ++i) {
                const QString k = keyOf(group.name, group.lines.at(i).values.value(kTyp));
                if (!claims || !claims->keysValued[other].contains(k))
                    candidates << i;
            }
            if (candidates.isEmpty())
                return std::nullopt;
            type = group.lines.at(oneOf(candidates)).values.value(kTyp);
        }
        e.id = takeId();
        e.group = group.name;
        e.anchor = anchor.id;
        e.values = articleValues(group.name, type.toInt());
        e.text = QStringLiteral("%1 %2 typ %3 \"%4\" after %5")
                     .arg(kind == K::Add ? "add" : "add a second line of key", group.name, type,
                          e.values.value(kBen), who(group, anchor));
        claimOrder(claims, side, group.name, type);
        return e;
    }
    case K::Remove:
    case K::Move: {
        const auto found = lines([&](const Group &g, const Line &l, int i) {
            if (i == 0 || (kind == K::Move && g.lines.size() < 3) ||
                !mayOrder(claims, side, g.name))
                return false;
            return !claims ||
                   !claims->keysValued[other].contains(keyOf(g.name, l.values.value(kTyp)));
        });
        if (found.isEmpty())
            return std::nullopt;
        const auto [g, i] = oneOf(found);
        const Group &group = c.groups.at(g);
        const Line &line = group.lines.at(i);
        e.id = line.id;
        e.group = group.name;
        if (kind == K::Remove) {
            e.text = QStringLiteral("remove %1").arg(who(group, line));
        } else {
            int to = i;
            while (to == i || to == i - 1)
                to = pick(int(group.lines.size()));
            e.anchor = group.lines.at(to).id;
            e.text = QStringLiteral("move %1 to after %2")
                         .arg(who(group, line), who(group, group.lines.at(to)));
        }
        claimOrder(claims, side, group.name, line.values.value(kTyp));
        return e;
    }
    case K::AddGroup: {
        Group g = newGroup(1 + pick(4));
        e.group = g.name;
        e.lines = g.lines;
        e.text = QStringLiteral("add group %1 \"%2\" with %3 articles")
                     .arg(g.name, g.lines.first().values.value(kBen))
                     .arg(g.lines.size() - 1);
        if (claims)
            claims->groupTouched[g.name].insert(side);
        return e;
    }
    case K::RemoveGroup: {
        QList<int> groups;
        for (int g = 0; g < c.groups.size(); ++g) {
            const QString &name = c.groups.at(g).name;
            if (!claims || (!claims->groupTouched.value(name).contains(other) &&
                            !claims->sealed.contains(name)))
                groups << g;
        }
        if (c.groups.size() < 3 || groups.isEmpty())
            return std::nullopt;
        const Group &group = c.groups.at(oneOf(groups));
        e.group = group.name;
        e.text = QStringLiteral("remove group %1 \"%2\" (%3 articles)")
                     .arg(group.name, group.lines.first().values.value(kBen))
                     .arg(group.lines.size() - 1);
        if (claims) {
            claims->sealed.insert(group.name);
            claims->groupTouched[group.name].insert(side);
        }
        return e;
    }
    case K::DescribeGroup: {
        QList<int> groups;
        for (int g = 0; g < c.groups.size(); ++g) {
            const QString &name = c.groups.at(g).name;
            if (!claims || (!claims->sealed.contains(name) && !claims->described.contains(name)))
                groups << g;
        }
        if (groups.isEmpty())
            return std::nullopt;
        const Group &group = c.groups.at(oneOf(groups));
        QString description;
        do {
            description = oneOf(kGroupNames) + QStringLiteral(" ") + oneOf(kAdjectives);
        } while (m_usedDescriptions.contains(description));
        m_usedDescriptions.insert(description);
        e.group = group.name;
        e.value = description;
        e.text = QStringLiteral("describe group %1 anew: \"%2\" -> \"%3\"")
                     .arg(group.name, group.lines.first().values.value(kBen), description);
        if (claims) {
            claims->described.insert(group.name);
            claims->groupTouched[group.name].insert(side);
        }
        return e;
    }
    case K::AddEquivalence:
        e.values = newEquivalence();
        e.text = QStringLiteral("add equivalence line \"%1\"").arg(e.values.value(kBen));
        return e;
    case K::RemoveEquivalence: {
        QList<Values> candidates;
        for (const Values &v : c.equivalences) {
            if (!claims || !claims->equivalencesRemoved.contains(v))
                candidates << v;
        }
        if (candidates.isEmpty())
            return std::nullopt;
        e.values = oneOf(candidates);
        e.text = QStringLiteral("remove equivalence line \"%1\"").arg(e.values.value(kBen));
        if (claims)
            claims->equivalencesRemoved << e.values;
        return e;
    }
    case K::AppendField:
    case K::InsertField: {
        static const QList<Field> extra = {{"LEVNR", "Leverantörens nummer", 8},
                                           {"EAN", "Streckkod", 13},
                                           {"FÄRG", "Färg", 6},
                                           {"VIKT", "Vikt i kg", 5}};
        const Field f = extra.at(m_nextField++ % extra.size());
        e.field = f.name;
        e.value = f.description;
        e.length = f.length;
        e.position = 3 + pick(int(c.fields.size()) - 3); // after BENÄMNING, which names groups
        for (const Group &g : c.groups) {
            for (const Line &l : g.lines) {
                if (chance(50))
                    e.values[QString::number(l.id)] =
                        QStringLiteral("%1").arg(pick(99999)).left(f.length);
            }
        }
        e.text =
            kind == K::AppendField
                ? QStringLiteral("append field %1,%2,%3").arg(f.name, f.description).arg(f.length)
                : QStringLiteral("insert field %1,%2,%3 as field %4")
                      .arg(f.name, f.description)
                      .arg(f.length)
                      .arg(e.position + 1);
        return e;
    }
    case K::RenameField: {
        QList<QPair<QString, QString>> renames;
        for (const Field &f : c.fields) {
            if (f.name == "FABRIKAT")
                renames << qMakePair(f.name, QStringLiteral("TILLVERKARE"));
            else if (f.name == "ARTNR")
                renames << qMakePair(f.name, QStringLiteral("BESTNR"));
        }
        if (renames.isEmpty())
            return std::nullopt;
        const auto [from, to] = oneOf(renames);
        e.field = from;
        e.value = to;
        e.text = QStringLiteral("rename field %1 to %2").arg(from, to);
        return e;
    }
    case K::ResizeField:
    case K::RedescribeField: {
        QList<Field> candidates;
        for (const Field &f : c.fields) {
            if (f.name != kBl && f.name != kTyp)
                candidates << f;
        }
        const Field f = oneOf(candidates);
        e.field = f.name;
        if (kind == K::ResizeField) {
            e.length = f.length + 1 + pick(6);
            e.text = QStringLiteral("field %1 from %2 to %3 characters")
                         .arg(f.name)
                         .arg(f.length)
                         .arg(e.length);
        } else {
            e.value = f.description + QStringLiteral(" (ändrad)");
            e.text = QStringLiteral("describe field %1 anew: \"%2\"").arg(f.name, e.value);
        }
        return e;
    }
    }
    return std::nullopt;
}

// ---- Files

class Failure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Writes the catalogue, imports it and exports it once: `folder`/`name`.tds and .tdx as the
// program itself would write them.
QString canonical(const Catalogue &c, const QString &folder, const QString &name)
{
    const QString raw = folder + "/" + name + "-raw.tds";
    TestFiles::write(raw, TestFiles::crlf(tdsLines(c)));
    TestFiles::write(folder + "/" + name + "-raw.tdx", tdxBytes(c));
    const QString out = folder + "/" + name + ".tds";
    ScriptedPrompter prompter;
    const QString tdb = CatalogueFixture::importTds(raw);
    Database db(tdb, Database::OpenMode::ReadWrite);
    NullProgress progress;
    TdsExport exporter(db, prompter, progress);
    exporter.setLossPolicy(TdsExport::LossPolicy::Refuse);
    try {
        if (!exporter.write(out).ok)
            throw Failure("export refused: " + prompter.texts().join('\n').toStdString());
    } catch (const AppError &e) {
        throw Failure("export failed: " + e.description().toStdString());
    }
    return out;
}

// The edits go to copies of the base; one that reached the base itself (data the copies still
// share) would make the cases compare a catalogue with itself and hide what the program does.
void requireUntouched(const Catalogue &base, const QStringList &lines)
{
    if (tdsLines(base) != lines)
        throw Failure("an edit reached the base catalogue of the case");
}

// The lines of a .tds split into article lines by group and the equivalence lines, the "="
// lines the export adds for standard groups left out.
struct FileContent
{
    QMap<QString, QStringList> groups;
    QStringList equivalences;
    bool operator==(const FileContent &) const = default;
};

FileContent contentOf(const QStringList &lines, const QList<Field> &fields)
{
    const int blockWidth = fields.at(0).length;
    const int typeWidth = fields.at(1).length;
    const int designationWidth = fields.at(2).length;
    FileContent content;
    bool equivalences = false;
    for (const QString &line : lines) {
        equivalences = equivalences || line.mid(blockWidth, typeWidth).trimmed().isEmpty();
        if (!equivalences) {
            content.groups[line.left(blockWidth).trimmed()] << line;
        } else if (!line.mid(blockWidth + typeWidth, designationWidth).trimmed().startsWith('=')) {
            content.equivalences << line;
        }
    }
    content.equivalences.sort();
    return content;
}

FileContent contentOf(const Catalogue &c)
{
    return contentOf(tdsLines(c), c.fields);
}

FileContent fileContentOf(const QString &tdsPath, const QList<Field> &fields)
{
    QStringDecoder decode("windows-1252");
    QString text = decode(TestFiles::read(tdsPath));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return contentOf(lines, fields);
}

QString describe(const FileContent &c)
{
    QStringList out;
    for (auto it = c.groups.cbegin(); it != c.groups.cend(); ++it)
        out << it.value();
    out << c.equivalences;
    return out.join('\n');
}

// Lines of `a` missing from `b`, as "-" lines, and of `b` missing from `a` as "+" lines.
QString listDelta(QStringList a, QStringList b)
{
    QStringList out;
    for (const QString &x : std::as_const(a)) {
        if (!b.removeOne(x))
            out << "  - " + x;
    }
    for (const QString &x : std::as_const(b))
        out << "  + " + x;
    return out.join('\n');
}

// The lines of `a` and `b` as a diff: "-" only in a, "+" only in b, with two lines of context;
// empty when they are the same.
QString lineDiff(const QStringList &a, const QStringList &b)
{
    if (a == b)
        return QString();
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    QList<QList<int>> common(n + 1, QList<int>(m + 1, 0));
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j)
            common[i][j] = a.at(i) == b.at(j) ? common[i + 1][j + 1] + 1
                                              : qMax(common[i + 1][j], common[i][j + 1]);
    }
    QList<QPair<char, QString>> script;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a.at(i) == b.at(j)) {
            script << qMakePair(' ', a.at(i++));
            ++j;
        } else if (j < m && (i == n || common[i][j + 1] >= common[i + 1][j])) {
            script << qMakePair('+', b.at(j++));
        } else {
            script << qMakePair('-', a.at(i++));
        }
    }
    QStringList out;
    for (qsizetype k = 0; k < script.size(); ++k) {
        bool near = false;
        for (qsizetype d = qMax<qsizetype>(0, k - 2); d <= qMin(script.size() - 1, k + 2); ++d)
            near = near || script.at(d).first != ' ';
        if (near)
            out << QStringLiteral("  ") + QLatin1Char(script.at(k).first) + QLatin1Char(' ') +
                       script.at(k).second;
        else if (!out.isEmpty() && out.last() != "  ...")
            out << "  ...";
    }
    return out.join('\n');
}

QString byteDelta(const QByteArray &expected, const QByteArray &actual)
{
    QStringDecoder d1("windows-1252");
    QStringDecoder d2("windows-1252");
    return lineDiff(QString(d1(expected)).split("\r\n"), QString(d2(actual)).split("\r\n"));
}

// ---- Differences as a reader states them, so two directions can be set side by side.

// Each difference once, with its old and new sides swapped when `mirrored`, field names under
// the names `canon` gives them (a renamed field keeps one name in both directions).
QStringList statements(const CatalogueDifferences &d, bool mirrored,
                       const QHash<QString, QString> &canon)
{
    const auto name = [&canon](const QString &n) { return canon.value(n, n); };
    const auto two = [mirrored](const QString &x, const QString &y) {
        return mirrored ? QStringLiteral("%1 -> %2").arg(y, x)
                        : QStringLiteral("%1 -> %2").arg(x, y);
    };
    const auto twoNumbers = [&two](qint64 x, qint64 y) {
        return two(QString::number(x), QString::number(y));
    };
    const auto addedOrRemoved = [mirrored](bool added) {
        return added != mirrored ? QStringLiteral("added") : QStringLiteral("removed");
    };
    QStringList out;
    QMap<QString, int> moves;
    for (const FieldDifference &f : d.fields) {
        using K = FieldDifference::Kind;
        switch (f.kind) {
        case K::Added:
        case K::Removed: {
            const int length = f.kind == K::Added ? f.newLength : f.oldLength;
            out << QStringLiteral("field %1 %2 (%3)")
                       .arg(addedOrRemoved(f.kind == K::Added), f.name)
                       .arg(length);
            break;
        }
        case K::Renamed:
            out << QStringLiteral("field renamed %1").arg(two(f.name, f.newName));
            break;
        case K::Length:
            out << QStringLiteral("field %1 length %2")
                       .arg(name(f.name), twoNumbers(f.oldLength, f.newLength));
            break;
        case K::Description:
            out << QStringLiteral("field %1 described %2")
                       .arg(name(f.name), two(f.oldDescription, f.newDescription));
            break;
        }
    }
    for (const GroupDifference &g : d.groups) {
        using K = GroupDifference::Kind;
        if (g.kind == K::Changed)
            out << QStringLiteral("group %1 described %2")
                       .arg(g.blockName, two(g.oldDescription, g.newDescription));
        else
            out << QStringLiteral("group %1 %2 \"%3\"")
                       .arg(addedOrRemoved(g.kind == K::Added), g.blockName,
                            g.kind == K::Added ? g.newDescription : g.oldDescription);
    }
    for (const ArticleDifference &a : d.articles) {
        using K = ArticleDifference::Kind;
        const QString who = QStringLiteral("%1 [%2]").arg(a.group, a.key);
        switch (a.kind) {
        case K::Added:
        case K::Removed:
            out << QStringLiteral("article %1 %2 at row %3")
                       .arg(addedOrRemoved(a.kind == K::Added), who)
                       .arg(a.kind == K::Added ? a.newRow : a.oldRow);
            break;
        case K::Changed: {
            QStringList changes;
            for (const ValueChange &c : a.changes)
                changes
                    << QStringLiteral("%1 \"%2\"").arg(name(c.field), two(c.oldValue, c.newValue));
            changes.sort();
            out << QStringLiteral("article %1 rows %2 changed: %3")
                       .arg(who, twoNumbers(a.oldRow, a.newRow), changes.join("; "));
            break;
        }
        case K::Moved:
            // The fewest moves are not one set (of two swapped lines either moved): their
            // number per group is what both directions share.
            ++moves[a.group];
            break;
        }
    }
    for (auto it = moves.cbegin(); it != moves.cend(); ++it)
        out << QStringLiteral("group %1: %2 moved").arg(it.key()).arg(it.value());
    for (const DuplicateKey &k : d.duplicates)
        out << QStringLiteral("key %1 [%2] counted %3")
                   .arg(k.group, k.key, twoNumbers(k.countA, k.countB));
    for (const EquivalenceDifference &e : d.equivalences)
        out << QStringLiteral("equivalence %1 %2 [%3]")
                   .arg(addedOrRemoved(e.added), e.blockName, e.values.join("|"));
    out.sort();
    return out;
}

// ---- What the edits did, read from the two catalogues alone, and what a comparison says, in
// the same words. Lines pair by group and type, the k-th of a key with the k-th; a field renamed
// is compared under its new name; a move is the fewest lines that restore the order.

QString keyText(const QString &group, const QString &type)
{
    return group + QStringLiteral("; ") + type;
}

// The length of the longest rising run (not necessarily adjacent) in `places`.
int longestRising(const QList<int> &places)
{
    QList<int> tails;
    for (int p : places) {
        const auto it = std::lower_bound(tails.begin(), tails.end(), p);
        if (it == tails.end())
            tails << p;
        else
            *it = p;
    }
    return int(tails.size());
}

QStringList editReadings(const Catalogue &a, const Catalogue &b,
                         const QHash<QString, QString> &renamed)
{
    QStringList out;
    const auto two = [](const QString &x, const QString &y) {
        return QStringLiteral("%1 -> %2").arg(x, y);
    };
    const auto newName = [&renamed](const QString &n) { return renamed.value(n, n); };
    // Fields, by name; a renamed one by its old name.
    QHash<QString, Field> inB;
    for (const Field &f : b.fields)
        inB.insert(f.name, f);
    QSet<QString> seenInB;
    QStringList compared; // B's names of the fields both have, in B's order
    for (const Field &f : a.fields) {
        const QString name = newName(f.name);
        if (!inB.contains(name)) {
            out << QStringLiteral("field removed %1 (%2)").arg(f.name).arg(f.length);
            continue;
        }
        seenInB.insert(name);
        const Field &g = inB.value(name);
        if (name != f.name)
            out << QStringLiteral("field renamed %1").arg(two(f.name, name));
        if (g.length != f.length)
            out << QStringLiteral("field %1 length %2")
                       .arg(name, two(QString::number(f.length), QString::number(g.length)));
        else if (g.description != f.description)
            out << QStringLiteral("field %1 described %2")
                       .arg(name, two(f.description, g.description));
    }
    QHash<QString, QString> oldName;
    for (auto it = renamed.cbegin(); it != renamed.cend(); ++it)
        oldName.insert(it.value(), it.key());
    for (const Field &f : b.fields) {
        if (!seenInB.contains(f.name))
            out << QStringLiteral("field added %1 (%2)").arg(f.name).arg(f.length);
        else if (f.name != kBl)
            compared << f.name;
    }

    QStringList groupNames;
    for (const Catalogue *c : {&a, &b}) {
        for (const Group &g : c->groups) {
            if (!groupNames.contains(g.name))
                groupNames << g.name;
        }
    }
    for (const QString &name : std::as_const(groupNames)) {
        const Group *ga = groupNamed(a, name);
        const Group *gb = groupNamed(b, name);
        const QString da = ga ? ga->lines.first().values.value(kBen) : QString();
        const QString db = gb ? gb->lines.first().values.value(kBen) : QString();
        if (!ga)
            out << QStringLiteral("group added %1 \"%2\"").arg(name, db);
        else if (!gb)
            out << QStringLiteral("group removed %1 \"%2\"").arg(name, da);
        else if (da != db)
            out << QStringLiteral("group %1 described %2").arg(name, two(da, db));

        const QList<Line> linesA = ga ? ga->lines : QList<Line>();
        const QList<Line> linesB = gb ? gb->lines : QList<Line>();
        QStringList types;
        for (const QList<Line> *ls : {&linesA, &linesB}) {
            for (const Line &l : *ls) {
                if (!types.contains(l.values.value(kTyp)))
                    types << l.values.value(kTyp);
            }
        }
        QList<QPair<int, int>> pairs; // places in A and in B
        for (const QString &type : std::as_const(types)) {
            QList<int> placesA;
            QList<int> placesB;
            for (int i = 0; i < linesA.size(); ++i) {
                if (linesA.at(i).values.value(kTyp) == type)
                    placesA << i;
            }
            for (int i = 0; i < linesB.size(); ++i) {
                if (linesB.at(i).values.value(kTyp) == type)
                    placesB << i;
            }
            const QString key = keyText(name, type);
            if (placesA.size() > 1 || placesB.size() > 1)
                out << QStringLiteral("key %1 [%2] counted %3")
                           .arg(name, key,
                                two(QString::number(placesA.size()),
                                    QString::number(placesB.size())));
            for (int k = 0; k < qMax(placesA.size(), placesB.size()); ++k) {
                if (k >= placesB.size()) {
                    out << QStringLiteral("article removed %1 [%2]").arg(name, key);
                } else if (k >= placesA.size()) {
                    out << QStringLiteral("article added %1 [%2]").arg(name, key);
                } else {
                    pairs << qMakePair(placesA.at(k), placesB.at(k));
                    const Values &va = linesA.at(placesA.at(k)).values;
                    const Values &vb = linesB.at(placesB.at(k)).values;
                    QStringList changes;
                    for (const QString &field : std::as_const(compared)) {
                        const QString x = va.value(oldName.value(field, field));
                        const QString y = vb.value(field);
                        if (x != y)
                            changes << QStringLiteral("%1 \"%2\"").arg(field, two(x, y));
                    }
                    changes.sort();
                    if (!changes.isEmpty())
                        out << QStringLiteral("article changed %1 [%2]: %3")
                                   .arg(name, key, changes.join("; "));
                }
            }
        }
        std::sort(pairs.begin(), pairs.end());
        QList<int> placesInB;
        for (const auto &p : std::as_const(pairs))
            placesInB << p.second;
        const int moves = int(pairs.size()) - longestRising(placesInB);
        if (moves > 0)
            out << QStringLiteral("moves in %1: %2").arg(name).arg(moves);
    }

    QStringList eqvA;
    QStringList eqvB;
    for (const Values &v : a.equivalences)
        eqvA << v.value(kBl) + "|" + v.value(kBen);
    for (const Values &v : b.equivalences)
        eqvB << v.value(kBl) + "|" + v.value(kBen);
    for (const QString &e : std::as_const(eqvA)) {
        if (!eqvB.removeOne(e))
            out << QStringLiteral("equivalence removed %1").arg(e);
    }
    for (const QString &e : std::as_const(eqvB))
        out << QStringLiteral("equivalence added %1").arg(e);
    out.sort();
    return out;
}

QStringList comparisonReadings(const CatalogueDifferences &d)
{
    QStringList out;
    const auto two = [](const QString &x, const QString &y) {
        return QStringLiteral("%1 -> %2").arg(x, y);
    };
    for (const FieldDifference &f : d.fields) {
        using K = FieldDifference::Kind;
        switch (f.kind) {
        case K::Added:
            out << QStringLiteral("field added %1 (%2)").arg(f.name).arg(f.newLength);
            break;
        case K::Removed:
            out << QStringLiteral("field removed %1 (%2)").arg(f.name).arg(f.oldLength);
            break;
        case K::Renamed:
            out << QStringLiteral("field renamed %1").arg(two(f.name, f.newName));
            break;
        case K::Length:
            out << QStringLiteral("field %1 length %2")
                       .arg(f.name,
                            two(QString::number(f.oldLength), QString::number(f.newLength)));
            break;
        case K::Description:
            out << QStringLiteral("field %1 described %2")
                       .arg(f.name, two(f.oldDescription, f.newDescription));
            break;
        }
    }
    for (const GroupDifference &g : d.groups) {
        using K = GroupDifference::Kind;
        if (g.kind == K::Added)
            out << QStringLiteral("group added %1 \"%2\"").arg(g.blockName, g.newDescription);
        else if (g.kind == K::Removed)
            out << QStringLiteral("group removed %1 \"%2\"").arg(g.blockName, g.oldDescription);
        else
            out << QStringLiteral("group %1 described %2")
                       .arg(g.blockName, two(g.oldDescription, g.newDescription));
    }
    QMap<QString, int> moves;
    for (const ArticleDifference &a : d.articles) {
        using K = ArticleDifference::Kind;
        if (a.kind == K::Added || a.kind == K::Removed) {
            out << QStringLiteral("article %1 %2 [%3]")
                       .arg(a.kind == K::Added ? "added" : "removed", a.group, a.key);
        } else if (a.kind == K::Changed) {
            QStringList changes;
            for (const ValueChange &c : a.changes)
                changes << QStringLiteral("%1 \"%2\"").arg(c.field, two(c.oldValue, c.newValue));
            changes.sort();
            out << QStringLiteral("article changed %1 [%2]: %3")
                       .arg(a.group, a.key, changes.join("; "));
        } else {
            ++moves[a.group];
        }
    }
    for (auto it = moves.cbegin(); it != moves.cend(); ++it)
        out << QStringLiteral("moves in %1: %2").arg(it.key()).arg(it.value());
    for (const DuplicateKey &k : d.duplicates)
        out << QStringLiteral("key %1 [%2] counted %3")
                   .arg(k.group, k.key, two(QString::number(k.countA), QString::number(k.countB)));
    const qsizetype designation = d.comparedFields.indexOf(kBen);
    const qsizetype block = d.comparedFields.indexOf(kBl);
    for (const EquivalenceDifference &e : d.equivalences)
        out << QStringLiteral("equivalence %1 %2|%3")
                   .arg(e.added ? "added" : "removed", e.values.value(block),
                        e.values.value(designation));
    out.sort();
    return out;
}

// ---- The cases

const QList<QPair<QString, QList<Edit::Kind>>> &kindsOfEdit()
{
    using K = Edit::Kind;
    static const QList<QPair<QString, QList<K>>> kinds = {
        {"values", {K::Value}},
        {"added", {K::Add}},
        {"removed", {K::Remove}},
        {"moved", {K::Move}},
        {"duplicate keys", {K::Duplicate}},
        {"group added", {K::AddGroup}},
        {"group removed", {K::RemoveGroup}},
        {"group described", {K::DescribeGroup}},
        {"equivalences", {K::AddEquivalence, K::RemoveEquivalence}},
        {"field appended", {K::AppendField}},
        {"field inserted", {K::InsertField}},
        {"field renamed", {K::RenameField}},
        {"field resized", {K::ResizeField}},
        {"field described", {K::RedescribeField}},
        {"field renamed, values", {K::RenameField, K::Value}},
        {"field inserted, values", {K::InsertField, K::Value}},
        {"field resized, values", {K::ResizeField, K::Value}},
        {"mixed",
         {K::Value, K::Add, K::Remove, K::Move, K::Duplicate, K::AddGroup, K::RemoveGroup,
          K::DescribeGroup, K::AddEquivalence, K::RemoveEquivalence}},
    };
    return kinds;
}

bool changesFields(const QList<Edit::Kind> &kinds)
{
    return kinds.first() >= Edit::Kind::AppendField;
}

// Seeds: 1 and 2 unless KVISTBO_PROPERTY_SEEDS says "first-last" (to look further by hand).
QList<quint32> seeds()
{
    const QByteArray range = qgetenv("KVISTBO_PROPERTY_SEEDS");
    if (range.isEmpty())
        return {1, 2};
    const QList<QByteArray> ends = range.split('-');
    QList<quint32> out;
    for (quint32 s = ends.first().toUInt(); s <= ends.last().toUInt(); ++s)
        out << s;
    return out;
}

// Most articles in a group; smaller with KVISTBO_PROPERTY_ARTICLES, to find small failing cases.
int maxArticles()
{
    const int n = qEnvironmentVariableIntValue("KVISTBO_PROPERTY_ARTICLES");
    return n > 0 ? n : 24;
}

struct Version
{
    QString base;    // canonical .tds of the base
    QString changed; // canonical .tds of the edited version
    QString story;   // seed and edits
    Catalogue before;
    Catalogue after;
    QHash<QString, QString> renamed; // field name in the base -> in the version
};

struct DisjointCase
{
    QString base;
    QString ours;
    QString theirs;
    Catalogue merged; // both edit lists applied to the base, by the test alone
    QString story;
};

QString editList(const QString &title, const QList<Edit> &edits)
{
    QStringList out{title + ":"};
    for (const Edit &e : edits)
        out << "  " + e.text;
    return out.join('\n');
}

} // namespace

class TestCompareProperties : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void differenceWithItselfIsEmpty_data() { versionRows(false); }
    void differenceWithItselfIsEmpty();
    void differencesMirror_data() { versionRows(false); }
    void differencesMirror();
    void differencesAreTheEdits_data() { versionRows(false); }
    void differencesAreTheEdits();
    void mergeOfOneChangedSide_data();
    void mergeOfOneChangedSide();
    void disjointEditsMergeCleanly_data();
    void disjointEditsMergeCleanly();

private:
    void versionRows(bool merge);
    const Version &version(const QString &kind, quint32 seed);
    const DisjointCase &disjointCase(const QString &mix, quint32 seed);
    void verdict(const QString &problem);

    std::unique_ptr<QTemporaryDir> m_dir;
    QHash<QString, Version> m_versions;
    QHash<QString, DisjointCase> m_disjoint;
};

namespace {

// Rows that fail until the comparison and the merge keep these promises. Each is listed with
// what goes wrong; a row that starts to pass is an XPASS, so it is taken off the list then.
const QHash<QString, QString> &knownFailures()
{
    static const QHash<QString, QString> failures = [] {
        QHash<QString, QString> f;
        return f;
    }();
    return failures;
}

} // namespace

void TestCompareProperties::initTestCase()
{
    // Every import and export here waits for the disk; in memory the run takes seconds, not
    // minutes. The comparison's and the merge's own temporary files follow TMPDIR too.
    // Some results of the comparison and the merge still follow the order of hash tables, which
    // Qt seeds anew in every process; a fixed seed keeps a failing case reproducible.
    QHashSeed::setDeterministicGlobalSeed();
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    TestFiles::isolateSettings(m_dir->filePath("settings"));
}

void TestCompareProperties::verdict(const QString &problem)
{
    const QString key = QString::fromLatin1(QTest::currentTestFunction()) + ":" +
                        QString::fromLatin1(QTest::currentDataTag());
    const bool known = knownFailures().contains(key);
    // QtTest cuts long messages: the whole case goes to the log, the first line to the verdict.
    if (!problem.isEmpty() && (!known || qEnvironmentVariableIsSet("KVISTBO_PROPERTY_VERBOSE")))
        qInfo().noquote() << problem;
    if (known)
        QEXPECT_FAIL(QTest::currentDataTag(), qPrintable(knownFailures().value(key)), Continue);
    QVERIFY2(problem.isEmpty(), qPrintable(problem.section('\n', 0, 0)));
}

void TestCompareProperties::versionRows(bool merge)
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QString>("identity");
    const QStringList identities =
        merge ? QStringList{"ours only", "theirs only", "both alike"} : QStringList{QString()};
    for (const QString &identity : identities) {
        for (const auto &[kind, edits] : kindsOfEdit()) {
            for (const quint32 seed : seeds()) {
                const QString tag = (identity.isEmpty() ? QString() : identity + ": ") + kind +
                                    QStringLiteral(" s%1").arg(seed);
                QTest::newRow(qPrintable(tag)) << kind << seed << identity;
            }
        }
    }
}

const Version &TestCompareProperties::version(const QString &kind, quint32 seed)
{
    const QString key = kind + QStringLiteral(" s%1").arg(seed);
    if (m_versions.contains(key))
        return m_versions[key];
    QList<Edit::Kind> kinds;
    for (const auto &[name, list] : kindsOfEdit()) {
        if (name == kind)
            kinds = list;
    }
    Generator generator(seed, maxArticles());
    const Catalogue base = generator.base();
    const QStringList baseLines = tdsLines(base);
    Catalogue changed = base;
    QList<Edit> edits;
    // One field edit at a time, first: the comparison pairs fields by name or place, so several
    // at once leave it a choice. Value edits may follow it.
    QList<Edit::Kind> rest = kinds;
    if (changesFields(kinds)) {
        if (const auto e = generator.edit(changed, rest.takeFirst())) {
            apply(changed, *e);
            edits << *e;
        }
    }
    const int wanted = edits.size() + (rest.isEmpty() ? 0 : 1 + generator.pick(3));
    for (int attempt = 0; attempt < 20 && edits.size() < wanted; ++attempt) {
        if (const auto e = generator.edit(changed, generator.oneOf(rest))) {
            apply(changed, *e);
            edits << *e;
        }
    }
    requireUntouched(base, baseLines);
    const QString folder = m_dir->filePath(QString(key).replace(' ', '_'));
    QDir().mkpath(folder);
    Version v;
    v.story = editList(QStringLiteral("seed %1, %2 article(s) at most per group; edits")
                           .arg(seed)
                           .arg(maxArticles()),
                       edits);
    v.base = canonical(base, folder, "base");
    v.changed = canonical(changed, folder, "changed");
    v.before = base;
    v.after = changed;
    for (const Edit &e : std::as_const(edits)) {
        if (e.kind == Edit::Kind::RenameField)
            v.renamed.insert(e.field, e.value);
    }
    return m_versions[key] = v;
}

void TestCompareProperties::differenceWithItselfIsEmpty()
{
    QFETCH(QString, kind);
    QFETCH(quint32, seed);
    QString problem;
    try {
        const Version &v = version(kind, seed);
        ScriptedPrompter prompter;
        for (const QString &path : {v.base, v.changed}) {
            const CatalogueDifferences d = CatalogueComparison(prompter).compare(path, path);
            // A key found twice on both sides is no difference.
            bool empty = d.isEmpty();
            for (const DuplicateKey &k : d.duplicates)
                empty = empty && k.countA == k.countB;
            if (!empty)
                problem += QStringLiteral("diff(X, X) of %1 is not empty:\n  %2\n")
                               .arg(path, statements(d, false, {}).join("\n  "));
        }
        if (!problem.isEmpty())
            problem += v.story;
    } catch (const AppError &e) {
        problem = e.description();
    } catch (const std::exception &e) {
        problem = QString::fromStdString(e.what());
    }
    verdict(problem);
}

void TestCompareProperties::differencesMirror()
{
    QFETCH(QString, kind);
    QFETCH(quint32, seed);
    QString problem;
    try {
        const Version &v = version(kind, seed);
        ScriptedPrompter prompter;
        const CatalogueDifferences forth = CatalogueComparison(prompter).compare(v.base, v.changed);
        const CatalogueDifferences back = CatalogueComparison(prompter).compare(v.changed, v.base);
        // A renamed field is named as in the base in both directions.
        QHash<QString, QString> canon;
        for (const FieldDifference &f : forth.fields) {
            if (f.kind == FieldDifference::Kind::Renamed)
                canon.insert(f.newName, f.name);
        }
        for (const FieldDifference &f : back.fields) {
            if (f.kind == FieldDifference::Kind::Renamed)
                canon.insert(f.name, f.newName);
        }
        const QStringList expected = statements(forth, true, canon);
        const QStringList found = statements(back, false, canon);
        if (expected != found)
            problem += QStringLiteral("diff(B, A) is not diff(A, B) mirrored (- only mirrored "
                                      "diff(A, B), + only diff(B, A)):\n%1\n")
                           .arg(listDelta(expected, found));
        const bool same = TestFiles::read(v.base) == TestFiles::read(v.changed) &&
                          TestFiles::read(QString(v.base).replace(".tds", ".tdx")) ==
                              TestFiles::read(QString(v.changed).replace(".tds", ".tdx"));
        if (forth.isEmpty() != same)
            problem += same ? QStringLiteral("the files are the same, yet differences are found\n")
                            : QStringLiteral("the files differ, yet no difference is found\n");
        if (!problem.isEmpty())
            problem += QStringLiteral("diff(A, B):\n  %1\n")
                           .arg(statements(forth, false, {}).join("\n  ")) +
                       v.story;
    } catch (const AppError &e) {
        problem = e.description();
    } catch (const std::exception &e) {
        problem = QString::fromStdString(e.what());
    }
    verdict(problem);
}

void TestCompareProperties::differencesAreTheEdits()
{
    QFETCH(QString, kind);
    QFETCH(quint32, seed);
    QString problem;
    try {
        const Version &v = version(kind, seed);
        ScriptedPrompter prompter;
        const CatalogueDifferences d = CatalogueComparison(prompter).compare(v.base, v.changed);
        const QStringList expected = editReadings(v.before, v.after, v.renamed);
        const QStringList found = comparisonReadings(d);
        if (expected != found)
            problem = QStringLiteral("diff(A, B) does not say what the edits did (- what they "
                                     "did, + what it says):\n%1\n")
                          .arg(listDelta(expected, found)) +
                      v.story;
    } catch (const AppError &e) {
        problem = e.description();
    } catch (const std::exception &e) {
        problem = QString::fromStdString(e.what());
    }
    verdict(problem);
}

void TestCompareProperties::mergeOfOneChangedSide_data()
{
    versionRows(true);
}

void TestCompareProperties::mergeOfOneChangedSide()
{
    QFETCH(QString, kind);
    QFETCH(quint32, seed);
    QFETCH(QString, identity);
    QString problem;
    try {
        const Version &v = version(kind, seed);
        const QString ours = identity == "theirs only" ? v.base : v.changed;
        const QString theirs = identity == "ours only" ? v.base : v.changed;
        const QString out = QFileInfo(v.changed).absolutePath() + "/ut-" +
                            QString(identity).replace(' ', '_') + ".tds";
        ScriptedPrompter prompter;
        try {
            const MergeResult result = ThreeWayMerge(prompter).run(v.base, ours, theirs, out);
            for (const MergeConflict &c : result.conflicts)
                problem += QStringLiteral("conflict %1 typ %2 %3: %4 / %5 / %6\n")
                               .arg(c.group, c.type, c.field, c.base, c.ours, c.theirs);
            const QString tds = byteDelta(TestFiles::read(v.changed), TestFiles::read(out));
            if (!tds.isEmpty())
                problem +=
                    "OUT.tds is not the changed side (- expected, + written):\n" + tds + "\n";
            const QString tdx =
                byteDelta(TestFiles::read(QString(v.changed).replace(".tds", ".tdx")),
                          TestFiles::read(QString(out).replace(".tds", ".tdx")));
            if (!tdx.isEmpty())
                problem += "OUT.tdx is not the changed side's:\n" + tdx + "\n";
        } catch (const AppError &e) {
            problem += "the merge failed: " + e.description() + "\n";
        }
        if (!problem.isEmpty())
            problem += v.story;
    } catch (const AppError &e) {
        problem = e.description();
    } catch (const std::exception &e) {
        problem = QString::fromStdString(e.what());
    }
    verdict(problem);
}

namespace {

const QList<QPair<QString, QList<Edit::Kind>>> &mixes()
{
    using K = Edit::Kind;
    static const QList<QPair<QString, QList<K>>> mixes = {
        {"values", {K::Value}},
        {"lines added", {K::Add}},
        {"lines removed", {K::Remove}},
        {"lines moved", {K::Move}},
        {"duplicate keys", {K::Duplicate, K::Value}},
        {"groups", {K::AddGroup, K::RemoveGroup, K::DescribeGroup}},
        {"equivalences", {K::AddEquivalence, K::RemoveEquivalence}},
        {"mixed",
         {K::Value, K::Value, K::Add, K::Remove, K::Move, K::Duplicate, K::AddGroup, K::RemoveGroup,
          K::DescribeGroup, K::AddEquivalence, K::RemoveEquivalence}},
    };
    return mixes;
}

} // namespace

const DisjointCase &TestCompareProperties::disjointCase(const QString &mix, quint32 seed)
{
    const QString key = "disjoint " + mix + QStringLiteral(" s%1").arg(seed);
    if (m_disjoint.contains(key))
        return m_disjoint[key];
    QList<Edit::Kind> kinds;
    for (const auto &[name, list] : mixes()) {
        if (name == mix)
            kinds = list;
    }
    Generator generator(seed, maxArticles());
    const Catalogue base = generator.base();
    const QStringList baseLines = tdsLines(base);
    Claims claims;
    Catalogue sides[2] = {base, base};
    QList<Edit> edits[2];
    const int wanted = 1 + generator.pick(4);
    for (int side = 0; side < 2; ++side) {
        for (int attempt = 0; attempt < 30 && edits[side].size() < wanted; ++attempt) {
            if (const auto e = generator.edit(sides[side], generator.oneOf(kinds), &claims, side)) {
                apply(sides[side], *e);
                edits[side] << *e;
            }
        }
    }
    requireUntouched(base, baseLines);
    DisjointCase c;
    c.merged = base;
    for (const QList<Edit> &list : edits) {
        for (const Edit &e : list)
            apply(c.merged, e);
    }
    const QString folder = m_dir->filePath(QString(key).replace(' ', '_'));
    QDir().mkpath(folder);
    c.story =
        QStringLiteral("seed %1, %2 article(s) at most per group\n").arg(seed).arg(maxArticles()) +
        editList("ours", edits[0]) + "\n" + editList("theirs", edits[1]);
    c.base = canonical(base, folder, "bas");
    c.ours = canonical(sides[0], folder, "var");
    c.theirs = canonical(sides[1], folder, "deras");
    return m_disjoint[key] = c;
}

void TestCompareProperties::disjointEditsMergeCleanly_data()
{
    QTest::addColumn<QString>("mix");
    QTest::addColumn<quint32>("seed");
    for (const auto &[mix, kinds] : mixes()) {
        for (const quint32 seed : seeds())
            QTest::newRow(qPrintable(mix + QStringLiteral(" s%1").arg(seed))) << mix << seed;
    }
}

void TestCompareProperties::disjointEditsMergeCleanly()
{
    QFETCH(QString, mix);
    QFETCH(quint32, seed);
    QString problem;
    try {
        const DisjointCase &c = disjointCase(mix, seed);
        const QString out = QFileInfo(c.base).absolutePath() + "/ut.tds";
        ScriptedPrompter prompter;
        try {
            const MergeResult result = ThreeWayMerge(prompter).run(c.base, c.ours, c.theirs, out);
            for (const MergeConflict &m : result.conflicts)
                problem += QStringLiteral("conflict %1 typ %2 %3: %4 / %5 / %6\n")
                               .arg(m.group, m.type, m.field, m.base, m.ours, m.theirs);
            const FileContent expected = contentOf(c.merged);
            const FileContent written = fileContentOf(out, c.merged.fields);
            if (!(expected == written)) {
                problem += "OUT.tds is not both edit lists applied to the base (- expected, + "
                           "written):\n" +
                           lineDiff(describe(expected).split('\n'), describe(written).split('\n')) +
                           "\n";
            }
        } catch (const AppError &e) {
            problem += "the merge failed: " + e.description() + "\n";
        }
        if (!problem.isEmpty())
            problem += c.story;
    } catch (const AppError &e) {
        problem = e.description();
    } catch (const std::exception &e) {
        problem = QString::fromStdString(e.what());
    }
    verdict(problem);
}

QTEST_GUILESS_MAIN(TestCompareProperties)
#include "tst_compareproperties.moc"
