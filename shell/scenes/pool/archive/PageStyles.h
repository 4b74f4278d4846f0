/*
 * Gives HTML elements their basic display type, spacing and fonts as a single CSS text, which
 * PageView.cpp loads once into the layout context shared by its pages.
 */
#pragma once
// The layout's defaults for the elements of the archive's pages (what each
// element is before the page's own style sheet speaks).

namespace kv::shell {

// Lengths in em follow the element's own font size: with the body's 16px, h1 is 32px high with
// margins of about 21px, and h2 is 24px with margins of 18px. Elements without a display rule,
// such as b or span, stay inline. The a:link rule leaves anchors without an href looking like
// plain text.
inline constexpr const char* kPageDefaults = R"CSS(
html, address, blockquote, body, center, div, dl, dt, dd, fieldset, form, footer, header, h1, h2, h3, h4, h5, h6,
hr, menu, nav, ol, p, pre, section, ul, article, aside, main, figure, figcaption { display: block; }
head, script, style, title, meta, link, base, noscript, template { display: none; }
body { margin: 8px; color: black; font-family: sans-serif; font-size: 16px; line-height: normal; }
p, dl, blockquote, pre, ul, ol { margin-top: 1em; margin-bottom: 1em; }
h1 { font-size: 2em; margin: 0.67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: 0.75em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: 0.83em 0; font-weight: bold; }
h4, h5, h6 { margin: 1em 0; font-weight: bold; }
b, strong, th { font-weight: bold; }
i, em, cite, var { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
center { text-align: center; }
pre, code, tt, kbd, samp { font-family: monospace; }
pre { white-space: pre; }
a:link { color: #0000cc; text-decoration: underline; cursor: pointer; }
ul, ol, menu { padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
li { display: list-item; }
hr { border: 1px inset gray; margin: 0.5em auto; }
img { display: inline-block; }
table { display: table; border-spacing: 2px; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 1px; vertical-align: inherit; }
br { display: block; }
)CSS";

}  // namespace kv::shell
