/*
 * Turns a SaveContainer into XML text and back, and edits the unlock lists it holds. Writing runs
 * from the fields through the Add overloads into a pugixml tree, then as a string to
 * FileStore::Replace. Reading runs from the file's bytes through the parser and a match on element
 * names into a default-constructed container, with Reader converting the values. ToXml and FromXml
 * spell the element names separately, so a new field needs a line in both or it does not survive a
 * reload. Containers share one random generator, which has to be seeded before the container whose
 * draw should repeat is built.
 */
#include "game/save/SaveContainer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include <pugixml.hpp>

#include "engine/core/Random.h"
#include "engine/core/Strings.h"

// ---------------------------------------------------------------------------------------------
// Sections: random draw | customize lists | value text | writer | reader | file access
// ---------------------------------------------------------------------------------------------

namespace {

// Seeded by the boot from the world's generator (SaveManager::Awake); until then a fixed seed, so
// nothing in a run depends on the machine's entropy and a replay draws what the recording drew.
engine::Random& AbGenerator() {
    // Built on the first call, so a container constructed during static initialization, as
    // SaveManager::saveContainer is, finds a working generator whatever the order of the
    // translation units.
    static engine::Random generator;
    return generator;
}

}  // namespace

// Default construction consumes one draw, copying none. The container that FromXml fills therefore
// draws too, and keeps that value when the file has no f_ab_testing_value.
SaveContainer::AbTesting::AbTesting() : f_ab_testing_value(AbGenerator().value()) {}

// Affects later draws only: a container that already exists keeps its value. SaveManager::Awake
// therefore seeds before LoadOrCreate builds a container.
void SaveContainer::AbTesting::SeedRandom(std::uint32_t seed) { AbGenerator().Seed(seed); }

// ---- customize lists ------------------------------------------------------------------------

bool SaveContainer::Customize::ContainsHoop(int _id) const {
    // Tells whether an entry exists, not whether it is owned: an entry with isUnlocked false
    // counts too.
    return std::any_of(hoopsUnlocked.begin(), hoopsUnlocked.end(), [_id](const auto& h) { return h.id == _id; });
}

void SaveContainer::Customize::EditHoop(int _id, bool _value) {
    const auto it = std::find_if(hoopsUnlocked.begin(), hoopsUnlocked.end(),
                                 [_id](const auto& h) { return h.id == _id; });
    // With ids 0, 3, 0 an edit of id 0 changes the first entry, while ConvertAndRepair keeps the
    // last one. Edits of hoop 0 therefore belong after that repair.
    if (it != hoopsUnlocked.end()) it->isUnlocked = _value;
}

bool SaveContainer::Customize::ContainsSkin(int _id) const {
    return std::any_of(skinUnlockedList.begin(), skinUnlockedList.end(), [_id](const auto& s) { return s.id == _id; });
}

void SaveContainer::Customize::EditSkin(int _id, bool _value) {
    // Finds the same entry as CheckSkinIsUnlocked, the first with this id, so an edit shows up
    // there even if the list holds duplicates.
    const auto it = std::find_if(skinUnlockedList.begin(), skinUnlockedList.end(),
                                 [_id](const auto& s) { return s.id == _id; });
    if (it != skinUnlockedList.end()) it->isUnlocked = _value;
}

void SaveContainer::Customize::UnlockSkin(int _id, bool _value) {
    // The lookup keeps a second entry for the same id out of the list. From {0: true},
    // UnlockSkin(4, true) appends {4: true}; a later UnlockSkin(4, false) changes that entry in
    // place.
    if (ContainsSkin(_id)) {
        EditSkin(_id, _value);
    } else {
        skinUnlockedList.emplace_back(_id, _value);
    }
    // Runs on both branches and whatever _value is, so taking a skin away also selects it.
    currentSkin = _id;
}

bool SaveContainer::Customize::CheckSkinIsUnlocked(int _id) const {
    const auto it = std::find_if(skinUnlockedList.begin(), skinUnlockedList.end(),
                                 [_id](const auto& s) { return s.id == _id; });
    // An id without an entry counts as locked. The end test has to stay first, because the end
    // iterator must not be dereferenced.
    return it != skinUnlockedList.end() && it->isUnlocked;
}

// ---- value text -----------------------------------------------------------------------------
// The file must stay exchangeable with the XML serializer that first defined it: it writes
// "true"/"false", decimal integers, and floats in the shortest form that reads back exactly with
// "INF", "-INF" and "NaN" for the special values. std::to_chars/from_chars never look at the
// locale, so a French or German system cannot turn the point into a comma.

namespace {

std::string FloatText(float value) {
    // The special values leave before to_chars, which would spell them "nan" and "inf", not the
    // forms the file uses.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    // The shortest exact form of a float has at most nine significant digits, so even
    // "-1.17549435e-38" takes 15 characters. Should the conversion fail, the text is empty.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // Only an exponent can contain an 'e' here: 1e20f comes out as "1e+20" and is stored as
    // "1E+20", while 0.5f stays "0.5".
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

// Reads the values of one document; every failure names the document and the element.
class Reader {
public:
    explicit Reader(const std::string& source) : source(source) {}

    // Being [[noreturn]] lets Bool end in this call without a return value. A message reads:
    // Save.s: element "i_Coins" is not an integer: "12a".
    [[noreturn]] void Fail(const pugi::xml_node& node, std::string_view what) const {
        throw SaveError(source + ": element \"" + node.name() + "\" " + std::string(what));
    }

    bool Bool(const pugi::xml_node& node) const {
        // An element without text gives an empty string, which matches no case and ends in Fail.
        // That differs from a missing element, which never gets here and keeps its default.
        const std::string_view t = engine::Trim(node.child_value());
        // "1" and "0" are the other XML Schema spellings of a boolean; ToXml never writes them.
        // The comparison is case-sensitive, so "True" is refused.
        if (t == "true" || t == "1") return true;
        if (t == "false" || t == "0") return false;
        Fail(node, "is not a boolean: \"" + std::string(t) + "\"");
    }

    // One unreadable value ends the whole load: the exception leaves FromXml and the half-filled
    // container is discarded with it.
    int Int(const pugi::xml_node& node) const {
        const std::string_view t = engine::Trim(node.child_value());
        const std::optional<int> value = engine::ParseNumber<int>(t);
        if (!value) Fail(node, "is not an integer: \"" + std::string(t) + "\"");
        return *value;
    }

    float Float(const pugi::xml_node& node) const {
        const std::string_view t = engine::Trim(node.child_value());
        if (t == "INF") return std::numeric_limits<float>::infinity();
        if (t == "-INF") return -std::numeric_limits<float>::infinity();
        if (t == "NaN") return std::numeric_limits<float>::quiet_NaN();
        // Any other spelling of the special values ("inf", "+INF") is no number.
        const std::optional<float> value = engine::ParseNumber<float>(t);
        if (!value) Fail(node, "is not a number: \"" + std::string(t) + "\"");
        return *value;
    }

    // Position carries the meaning: MergeOwnedArray uses the index as the id, so true, false, true
    // means ids 0 and 2 are owned and 1 is locked. An element with no items still yields a set,
    // empty array, which is enough to trigger the conversion.
    std::vector<bool> BoolArray(const pugi::xml_node& node) const {
        std::vector<bool> items;
        for (const pugi::xml_node item : node.children("boolean")) items.push_back(Bool(item));
        return items;
    }

private:
    // A reference, not a copy: the string must outlive the Reader. In FromXml it is the caller's
    // argument, which lasts for the whole call.
    const std::string& source;
};

// ---- writer ---------------------------------------------------------------------------------

void Add(pugi::xml_node parent, const char* name, bool value) {
    // The field's type picks the overload. A const char* would silently convert to bool and land
    // here as "true", so strings such as s_Version are set on the node directly.
    parent.append_child(name).text().set(value ? "true" : "false");
}
void Add(pugi::xml_node parent, const char* name, int value) {
    parent.append_child(name).text().set(std::to_string(value).c_str());
}
// Goes through FloatText because pugixml's own float setter prints a fixed number of significant
// digits, turning 0.1f into 0.100000001.
void Add(pugi::xml_node parent, const char* name, float value) {
    parent.append_child(name).text().set(FloatText(value).c_str());
}
void AddBoolArray(pugi::xml_node parent, const char* name, const std::optional<std::vector<bool>>& items) {
    // An unset array must leave no element at all. An empty element would load as a set array, and
    // ConvertAndRepair would then overwrite currentHoop or currentSkin with the older ID field.
    if (!items) return;
    pugi::xml_node array = parent.append_child(name);
    for (const bool b : *items) Add(array, "boolean", b);
}
template <class Entry>
void AddEntries(pugi::xml_node parent, const char* name, const char* entryName, const std::vector<Entry>& entries) {
    // The list element is written even when there are no entries, unlike in AddBoolArray; an empty
    // list reads back as an empty list.
    pugi::xml_node list = parent.append_child(name);
    for (const Entry& e : entries) {
        pugi::xml_node item = list.append_child(entryName);
        Add(item, "id", e.id);
        Add(item, "isUnlocked", e.isUnlocked);
    }
}

class StringWriter : public pugi::xml_writer {
public:
    std::string text;
    // pugixml may deliver the document in several pieces, so this appends; the text is complete
    // once doc.save returns.
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

}  // namespace

std::string SaveContainer::ToXml() const {
    pugi::xml_document doc;
    // Added by hand and first, because the declaration pugixml supplies for a tree without one
    // does not name the UTF-8 encoding.
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";

    pugi::xml_node root = doc.append_child("SaveContainer");
    root.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    root.append_attribute("xmlns:xsd") = "http://www.w3.org/2001/XMLSchema";

    // Unset and empty stay distinct: an empty version still writes its element and loads as a set,
    // empty string.
    if (s_Version) root.append_child("s_Version").text().set(s_Version->c_str());
    Add(root, "gdpr_accepted", gdpr_accepted);
    Add(root, "listenToGdprEvent", listenToGdprEvent);
    Add(root, "isFirstLaunch", isFirstLaunch);

    pugi::xml_node s = root.append_child("settings");
    Add(s, "b_vibrationsOn", settings.b_vibrationsOn);
    Add(s, "b_soundsOn", settings.b_soundsOn);

    pugi::xml_node p = root.append_child("progression");
    Add(p, "i_HighScore", progression.i_HighScore);
    Add(p, "i_Coins", progression.i_Coins);
    Add(p, "i_level", progression.i_level);
    Add(p, "i_key", progression.i_key);
    Add(p, "b_keyGetOnlevel", progression.b_keyGetOnlevel);
    Add(p, "b_hasGotFirstGift", progression.b_hasGotFirstGift);
    Add(p, "currentLeague", progression.currentLeague);
    Add(p, "currentLeagePoints", progression.currentLeagePoints);
    Add(p, "inGameTime", progression.inGameTime);

    pugi::xml_node a = root.append_child("ab_testing_class");
    Add(a, "f_ab_testing_value", ab_testing_class.f_ab_testing_value);

    pugi::xml_node c = root.append_child("customize");
    // The older ID fields are still written after a conversion but no longer matter then, since
    // ConvertAndRepair reads them only while the matching bool array is set.
    Add(c, "currentSkinID", customize.currentSkinID);
    AddBoolArray(c, "skinsUnlocked", customize.skinsUnlocked);
    Add(c, "newHoopJauge", customize.newHoopJauge);
    Add(c, "currentHoopID", customize.currentHoopID);
    AddBoolArray(c, "hoopUnlocked", customize.hoopUnlocked);
    Add(c, "currentHoop", customize.currentHoop);
    Add(c, "currentSkin", customize.currentSkin);
    // "hoopsUnlocked" holds the id entries and "hoopUnlocked" the older bool array, while
    // "HoopUnlocked" names one entry. Names are case-sensitive and must match those in FromXml.
    AddEntries(c, "hoopsUnlocked", "HoopUnlocked", customize.hoopsUnlocked);
    AddEntries(c, "skinUnlockedList", "SkinUnlocked", customize.skinUnlockedList);

    StringWriter out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return out.text;
}

// ---- reader ---------------------------------------------------------------------------------
// Elements are matched by name, whatever their order; unknown ones (from older or newer versions)
// are skipped and missing ones keep the constructor's defaults.

namespace {

template <class Entry>
void ReadEntries(const Reader& r, const pugi::xml_node& list, const char* entryName, std::vector<Entry>& out) {
    for (const pugi::xml_node item : list.children(entryName)) {
        // A fresh entry per item keeps values from leaking between neighbours. An item without an
        // id becomes id 0, which for hoops ConvertAndRepair treats as the default hoop.
        Entry e;
        for (const pugi::xml_node f : item.children()) {
            const std::string_view n = f.name();
            if (n == "id") e.id = r.Int(f);
            else if (n == "isUnlocked") e.isUnlocked = r.Bool(f);
        }
        // Appends without clearing, so a list element that occurs twice contributes both sets of
        // entries, whereas a repeated bool array replaces the earlier one.
        out.push_back(e);
    }
}

}  // namespace

std::optional<SaveContainer> SaveContainer::FromXml(std::string_view text, const std::string& source) {
    pugi::xml_document doc;
    // Text values read back as they were written: a value of white space alone is kept (it is the
    // element's only content), and carriage returns are not turned into line feeds. White space
    // between elements is dropped either way, so a file with another system's line ends reads the same.
    constexpr unsigned kParse = (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_eol;
    // load_buffer parses its own copy, so the caller's text stays unchanged, and the encoding is
    // detected from the bytes. Empty text counts as a parse error and throws; it does not reach
    // the root check.
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), kParse, pugi::encoding_auto);
    if (!parsed) {
        throw SaveError(source + ": not well-formed XML (" + parsed.description() + " at byte " +
                        std::to_string(parsed.offset) + ")");
    }
    const pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "SaveContainer") return std::nullopt;

    const Reader r(source);
    // Starts from the constructor's defaults, so fields absent from the file need no handling
    // below.
    SaveContainer sc;
    for (const pugi::xml_node node : root.children()) {
        if (node.type() != pugi::node_element) continue;
        const std::string_view n = node.name();
        if (n == "s_Version") sc.s_Version = node.child_value();
        else if (n == "gdpr_accepted") sc.gdpr_accepted = r.Bool(node);
        else if (n == "listenToGdprEvent") sc.listenToGdprEvent = r.Bool(node);
        else if (n == "isFirstLaunch") sc.isFirstLaunch = r.Bool(node);
        else if (n == "settings") {
            for (const pugi::xml_node f : node.children()) {
                const std::string_view fn = f.name();
                if (fn == "b_vibrationsOn") sc.settings.b_vibrationsOn = r.Bool(f);
                else if (fn == "b_soundsOn") sc.settings.b_soundsOn = r.Bool(f);
            }
        } else if (n == "progression") {
            Progression& p = sc.progression;
            // Order does not matter, but a repeated element overwrites the earlier one: two
            // i_Coins of 5 and 9 load as 9.
            for (const pugi::xml_node f : node.children()) {
                const std::string_view fn = f.name();
                if (fn == "i_HighScore") p.i_HighScore = r.Int(f);
                else if (fn == "i_Coins") p.i_Coins = r.Int(f);
                else if (fn == "i_level") p.i_level = r.Int(f);
                else if (fn == "i_key") p.i_key = r.Int(f);
                else if (fn == "b_keyGetOnlevel") p.b_keyGetOnlevel = r.Bool(f);
                else if (fn == "b_hasGotFirstGift") p.b_hasGotFirstGift = r.Bool(f);
                else if (fn == "currentLeague") p.currentLeague = r.Int(f);
                else if (fn == "currentLeagePoints") p.currentLeagePoints = r.Int(f);
                else if (fn == "inGameTime") p.inGameTime = r.Float(f);
            }
        } else if (n == "ab_testing_class") {
            // child() returns the first match, so here the first of two elements counts. A null
            // node tests false and leaves the constructor's draw in place.
            if (const pugi::xml_node f = node.child("f_ab_testing_value"))
                sc.ab_testing_class.f_ab_testing_value = r.Float(f);
        } else if (n == "customize") {
            // Old and new layouts are stored side by side as found. Merging them is
            // ConvertAndRepair's job, so a caller that uses FromXml or Load alone has to run it as
            // well.
            Customize& c = sc.customize;
            for (const pugi::xml_node f : node.children()) {
                const std::string_view fn = f.name();
                if (fn == "currentSkinID") c.currentSkinID = r.Int(f);
                else if (fn == "skinsUnlocked") c.skinsUnlocked = r.BoolArray(f);
                else if (fn == "newHoopJauge") c.newHoopJauge = r.Float(f);
                else if (fn == "currentHoopID") c.currentHoopID = r.Int(f);
                else if (fn == "hoopUnlocked") c.hoopUnlocked = r.BoolArray(f);
                else if (fn == "currentHoop") c.currentHoop = r.Int(f);
                else if (fn == "currentSkin") c.currentSkin = r.Int(f);
                else if (fn == "hoopsUnlocked") ReadEntries(r, f, "HoopUnlocked", c.hoopsUnlocked);
                else if (fn == "skinUnlockedList") ReadEntries(r, f, "SkinUnlocked", c.skinUnlockedList);
            }
        }
    }
    return sc;
}

// ---- file access ----------------------------------------------------------------------------

void SaveContainer::Save(const std::filesystem::path& path, const engine::FileStore& files) const {
    try {
        // ToXml finishes before Replace is entered, so the complete text exists before any file
        // work begins.
        files.Replace(path, ToXml());
    } catch (const engine::FileError& e) {
        throw SaveError(e.what());
    }
}

std::optional<SaveContainer> SaveContainer::Load(const std::filesystem::path& path, const engine::FileStore& files) {
    engine::FileStore::ReadResult read = files.ReadRegular(path, kMaxFileSize);
    // A missing file throws here like any other failed read. SaveManager::LoadOrCreate calls
    // ReadRegular itself to tell that case apart and start a new save.
    if (read.outcome != engine::FileStore::ReadResult::Outcome::Read) throw SaveError(read.message);
    // An empty result passes through for a well-formed document with another root, so callers must
    // check the optional as well as catch SaveError.
    return FromXml(read.bytes, path.string());
}
