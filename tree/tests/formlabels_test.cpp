/*
 * Tests labelswithoutbuddy, which returns the names of the QLabels in a form whose text has a
 * mnemonic but no buddy property. The first test pins it down on a handwritten form, and the
 * second requires every product form from productforms to return an empty list.
 */
#include "tree/formlabels.h"

#include <gtest/gtest.h>

#include "tree/sources.h"

namespace {

using vkt::tree::labelswithoutbuddy;

TEST(FormLabels, AMnemonicWithoutABuddyIsFoundAndEverythingElseIsNot)
{
    const std::string form = R"(<ui><widget class="QDialog" name="F">
  <widget class="QLabel" name="bare"><property name="text"><string>&amp;Name:</string></property></widget>
  <widget class="QLabel" name="tied"><property name="text"><string>&amp;Name:</string></property>
   <property name="buddy"><cstring>NAME</cstring></property></widget>
  <widget class="QLabel" name="plain"><property name="text"><string>Name:</string></property></widget>
  <widget class="QLabel" name="doubled"><property name="text"><string>R&amp;&amp;D</string></property></widget>
  <widget class="QLabel" name="late"><property name="text"><string>Ti&amp;me</string></property></widget>
  <widget class="QPushButton" name="OK"><property name="text"><string>&amp;OK</string></property></widget>
</widget></ui>)";
    // tied has a buddy and plain has no mnemonic. doubled's "&amp;&amp;" is a literal ampersand.
    // OK is a button, not a label. late shows that a mnemonic in the middle of the text counts
    // too.
    EXPECT_EQ(labelswithoutbuddy(form), (std::vector<std::string> { "bare", "late" }));
}

TEST(FormLabels, EveryProductFormsLabelNamesTheControlItsMnemonicMovesTo)
{
    const std::filesystem::path top = VKT_SOURCE_TOP;
    const std::vector<std::string> forms = vkt::tree::productforms(top);
    // The assertion keeps the loop from passing when no form is found.
    ASSERT_FALSE(forms.empty());
    for (const std::string& form : forms)
        EXPECT_EQ(labelswithoutbuddy(vkt::tree::readtext(top / form)), std::vector<std::string> {}) << form;
}

} // namespace
