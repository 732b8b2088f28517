/*
 * Hands out reference numbers and letters for parts. collect scans one scope's parts into counts
 * and open. counts holds, per upper-cased prefix, the numbers used, the highest and a cursor per
 * start. open holds, per prefix and value, the numbered parts with unused letters as bitmasks.
 * assign reuses a free letter of an open part or takes a fresh number, recording either through
 * use. process handles one reference and nextfreename proposes one. localannotate and
 * globalannotate rename element sets, rebuilding both maps for each scope.
 */
#include "platform/hulvane/annotator.h"

#include "core/text/strutil.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/hulvane/refname.h"

#include <algorithm>

namespace {

constexpr int MOSTLETTERS = 26;

std::string openkey(const std::string& prefix, const std::string& name)
{
    return upperkey(prefix) + '\n' + upperkey(name);
}

int capacityof(int elements)
{
    // 0 gets the full 26; 4 gives 4, and 30 gives 26.
    return elements == 0 ? MOSTLETTERS : std::min(elements, MOSTLETTERS);
}

} // namespace

void ANNOTATOR::initialize(const char* text, SHEET* sheet)
{
    prefix = text ? text : "";
    counts.clear();
    open.clear();
    if (sheet && sheet->core)
        collect(sheet->core, sheet);
}

void ANNOTATOR::collect(CDBCORE* core, const SHEET* sheet)
{
    const uint32_t scope = core->scopeof(sheet);
    for (const auto& [id, part] : core->parts) {
        REFNAME ref;
        // Only indexed parts of this sheet's scope with a parsable name count.
        if (part->scope != scope || !core->isindexed(part.get()) || !parseref(part->name, ref))
            continue;
        int capacity = 1;
        for (const ELEMENT* element : part->elements)
            capacity = std::max(capacity, capacityof(element->annotcount));
        // Letter -1 records the number and opens the part without marking a letter; the loop then
        // marks each element's own letter.
        use(ref.prefix, ref.number, part->value, -1, capacity);
        for (const ELEMENT* element : part->elements) {
            REFNAME place;
            if (parseref(element->name, place) && place.letter >= 0)
                use(ref.prefix, ref.number, part->value, place.letter, capacity);
        }
    }
}

void ANNOTATOR::use(const std::string& text, int number, const std::string& name, int letter, int capacity)
{
    // Every number counts as used in its prefix, whatever its value; upper-casing lets prefixes
    // that differ in case share counts.
    COUNT& count = counts[upperkey(text)];
    count.used.insert(number);
    count.highest = std::max(count.highest, number);
    if (capacity < 2)
        return;
    auto& parts = open[openkey(text, name)];
    OPENPART& part = parts.try_emplace(number, OPENPART { capacity, 0 }).first->second;
    if (letter >= 0)
        part.used |= uint32_t { 1 } << letter;
    // Full once the low capacity bits are all set; for capacity 4 that is 0b1111, which is 15. A
    // full part leaves open, so assign no longer offers it.
    if (part.used == (uint32_t { 1 } << part.capacity) - 1)
        parts.erase(number);
}

int ANNOTATOR::freenumber(const std::string& text, int mode, int start)
{
    COUNT& count = counts[upperkey(text)];
    // PASTED takes the number after the highest, or start if that is greater: highest 7 with start
    // 1 gives 8.
    if (mode == PASTED)
        return std::max(count.highest + 1, start);
    // Each start value has its own cursor, which keeps its place between calls. Because used is
    // sorted, the loop steps over consecutive used numbers. With used {1,2,4} and start 1 the call
    // gives 3; once 3 is used, the next call gives 5.
    int& cursor = count.cursor.try_emplace(start, start).first->second;
    for (auto at = count.used.lower_bound(cursor); at != count.used.end() && *at == cursor; ++at)
        ++cursor;
    return cursor;
}

std::string ANNOTATOR::assign(const std::string& text, int letter, const std::string& name, int elements,
    int mode, int start)
{
    if (elements != 1) {
        const int capacity = capacityof(elements);
        auto& parts = open[openkey(text, name)];
        // With elements 0, the caller's letter, or 'a' at least, is required; otherwise each
        // part's first free letter is sought.
        const int fixed = elements == 0 ? std::max(letter, 0) : -1;
        for (auto& [number, part] : parts) {
            int free = fixed;
            if (free < 0)
                for (free = 0; free < part.capacity && part.used >> free & 1; ++free)
                    ;
            // The part's capacity must equal the requested one, unless elements is 0.
            if (free < part.capacity && !(part.used >> free & 1) && (elements == 0 || part.capacity == capacity)) {
                // use() may close the part: take what it needs first.
                const int found = number;
                use(text, found, name, free, part.capacity);
                return formatref(text, found, free);
            }
        }
        // No open part fits, so a fresh number is taken, at the fixed letter or else the first.
        const int number = freenumber(text, mode, start);
        const int first = std::max(fixed, 0);
        use(text, number, name, first, capacity);
        return formatref(text, number, first);
    }
    const int number = freenumber(text, mode, start);
    use(text, number, name, -1, 1);
    // A single-element part keeps whatever letter it was given.
    return formatref(text, number, letter);
}

void ANNOTATOR::process(char* reference, const char* name, int elements, int mode)
{
    REFNAME ref;
    if (!reference || !parseref(reference, ref))
        return;
    if (!prefix.empty())
        ref.prefix = prefix;
    const std::string value = name ? name : "";
    // A reference that already has a number is only recorded, unless TOTAL renumbers everything;
    // fresh numbers start at 1.
    if (ref.number >= 0 && mode != TOTAL) {
        use(ref.prefix, ref.number, value, ref.letter, elements == 1 ? 1 : capacityof(elements));
        return;
    }
    const std::string result = assign(ref.prefix, ref.letter, value, elements, mode, 1);
    strnzcpy(reference, result.c_str(), CDBNAMESIZE - 1);
}

int ANNOTATOR::nextfreename(char* out, int size)
{
    if (prefix.empty() || !out || size < 1)
        return 0;
    // freenumber marks nothing, so calls with no process between them return the same name.
    const int number = freenumber(prefix, INCREMENTAL, 1);
    strnzcpy(out, formatref(prefix, number, 0).c_str(), size - 1);
    return 1;
}

std::vector<ANNOTATOR::RENAMED> ANNOTATOR::localannotate(SHEET* sheet, int mode, int start)
{
    std::vector<RENAMED> renamed;
    if (!sheet || !sheet->core)
        return renamed;
    // Copied because annotate removes the elements it skips from its vector.
    std::vector<ELEMENT*> elements(sheet->elements);
    annotate(sheet->core, sheet, elements, mode, start, renamed);
    return renamed;
}

std::vector<ANNOTATOR::RENAMED> ANNOTATOR::globalannotate(MODULE* module, int mode, int start)
{
    std::vector<RENAMED> renamed;
    // Uses the core of the module's first sheet, or getcdb() when there is no module or it has no
    // sheets.
    CDBCORE* core = module && !module->sheets.empty() ? module->sheets.front()->core : getcdb();
    if (!core)
        return renamed;
    std::vector<ELEMENT*> elements;
    CDBWALKQ queue;
    for (SHEET* sheet = core->walkfirstsheet(queue, 0, 1, module); sheet; sheet = core->walknextsheet(queue))
        elements.insert(elements.end(), sheet->elements.begin(), sheet->elements.end());
    // Boards that count their references alone are annotated each on its own.
    std::map<uint32_t, std::vector<ELEMENT*>> byscope;
    for (ELEMENT* element : elements)
        byscope[core->scopeof(element->sheet)].push_back(element);
    for (auto& [scope, group] : byscope)
        annotate(core, group.front()->sheet, group, mode, start, renamed);
    return renamed;
}

void ANNOTATOR::annotate(CDBCORE* core, SHEET* first, std::vector<ELEMENT*>& elements, int mode, int start,
    std::vector<RENAMED>& renamed)
{
    REFNAME ref;
    std::erase_if(elements, [&](const ELEMENT* element) {
        // Skipped are elements that are not annotatable, whose annotname starts with '[', or whose
        // name does not parse. Outside TOTAL, elements that already have a number are skipped too.
        return !element->annotatable || element->annotname.starts_with('[') || !parseref(element->name, ref)
            || (mode != TOTAL && ref.number >= 0);
    });
    // The numbers in use are gathered over every part in scope: not for a sheet annotated already.
    if (elements.empty())
        return;
    // The member prefix is set aside here and restored at the end.
    const std::string keep = prefix;
    prefix.clear();
    std::vector<std::string> before;
    for (const ELEMENT* element : elements)
        before.emplace_back(element->name);
    if (mode == TOTAL)
        for (ELEMENT* element : elements) {
            std::string name = unannotatedname(element->name);
            // A packaging chooses its letters afresh; a device's own letter stays.
            if (element->annotcount > 1)
                name = partof(name);
            core->setelementname(element, name);
        }
    counts.clear();
    open.clear();
    collect(core, first);
    for (size_t i = 0; i < elements.size(); ++i) {
        ELEMENT* element = elements[i];
        parseref(element->name, ref);
        // The sheet's anninit can raise the starting number: start 1 on a sheet with anninit 100
        // numbers from 100.
        const int from = std::max(start, element->sheet->anninit);
        core->setelementname(element,
            assign(ref.prefix, element->annotcount > 1 ? -1 : ref.letter, element->annotname,
                element->annotcount, mode, from));
        // Only names that changed are reported, as pairs of old and new.
        if (before[i] != element->name)
            renamed.push_back({ before[i], element->name });
    }
    prefix = keep;
}
