// The quotations and sayings that the viewer shows.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace dvt2 {

// One quotation and who said or wrote it (or where it comes from).
struct Quotation {
    const char* text;
    const char* author;
};

// One tab page of quotations.
struct QuotationPage {
    const char* caption;
    std::vector<Quotation> quotations;
};

// The nine quotation pages, in tab order (UTF-8).
const std::vector<QuotationPage>& QuotationPages();

// The page of short sayings: its caption and the four sayings.
extern const char* const kSayingsCaption;
extern const std::array<const char*, 4> kSayings;

// The maker's web page, opened by the banner and the address label.
extern const char* const kMakerWebAddress;
// The address as the label shows it.
extern const char* const kMakerWebLabel;

// A quotation as its text box line shows it: the text, a blank and the
// author in parentheses.
std::string FormatQuotation(const Quotation& quotation);

// A page's text: one formatted quotation per line.
std::string PageText(const QuotationPage& page);

} // namespace dvt2
