/*
 * Sets Pango markup on a cairo context, or reports the room it takes. Each measuring or drawing
 * call builds its own layout through one helper and releases it before returning, so nothing is
 * kept between calls. Plain text has to pass through escapeMarkup before it is used as markup.
 */
#include "plot/text.h"

#include <glib.h>
#include <pango/pangocairo.h>

#include <numbers>

namespace pumpfit {

namespace {

// A layout of the markup in the style, unhinted so that its size is the same on any surface.
PangoLayout* makeLayout(cairo_t* cr, const std::string& markup, const TextStyle& style) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  PangoContext* context = pango_layout_get_context(layout);
  pango_cairo_context_set_font_options(context, options);
  // Glyph positions rounded to whole device units would differ between a PNG's pixels and a
  // PDF's points.
  pango_context_set_round_glyph_positions(context, FALSE);
  cairo_font_options_destroy(options);
  // The layout already exists when its context's options change, so it must be told to drop what
  // it worked out under the old ones.
  pango_layout_context_changed(layout);

  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
  // An absolute size is in the context's own units, not points scaled by a resolution: 12.0
  // becomes 12 * 1024 Pango units.
  pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
  if (style.bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
  if (style.italic) pango_font_description_set_style(font, PANGO_STYLE_ITALIC);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_markup(layout, markup.c_str(), -1);
  return layout;
}

// Takes the logical box, not the ink, so the height does not hang on which letters have
// descenders. Casting before dividing keeps fractions: 1536 units give 1.5, not 1.
TextSize layoutSize(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return {static_cast<double>(logical.width) / PANGO_SCALE,
          static_cast<double>(logical.height) / PANGO_SCALE,
          static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE};
}

// Shift from the anchor to the box's near edge: an extent of 80 gives 0, -40 or -80.
double offset(Align align, double extent) {
  switch (align) {
    case Align::start:
      return 0.0;
    case Align::middle:
      return -extent / 2.0;
    case Align::end:
      return -extent;
  }
  return 0.0;
}

}  // namespace

TextSize measureText(cairo_t* cr, const std::string& markup, const TextStyle& style) {
  PangoLayout* layout = makeLayout(cr, markup, style);
  const TextSize size = layoutSize(layout);
  g_object_unref(layout);
  return size;
}

void drawText(cairo_t* cr, const std::string& markup, double x, double y, const TextStyle& style,
              Align along, Align across, bool turned) {
  PangoLayout* layout = makeLayout(cr, markup, style);
  const TextSize size = layoutSize(layout);
  cairo_save(cr);
  // The anchor becomes the origin before any rotation, so the text turns about (x, y) and the
  // offsets below hold along and across the line whichever way it reads.
  cairo_translate(cr, x, y);
  if (turned) {
    // Reading upwards: the line runs towards -y, its top towards -x.
    cairo_rotate(cr, -std::numbers::pi / 2.0);
  }
  cairo_move_to(cr, offset(along, size.width), offset(across, size.height));
  pango_cairo_update_layout(cr, layout);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
}

double paragraphHeight(cairo_t* cr, const std::string& markup, const TextStyle& style,
                       double width) {
  PangoLayout* layout = makeLayout(cr, markup, style);
  pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  const double height = layoutSize(layout).height;
  g_object_unref(layout);
  return height;
}

// Width and wrapping must stay the same as in paragraphHeight, or the height measured there no
// longer fits what is drawn here.
void drawParagraph(cairo_t* cr, const std::string& markup, double x, double y,
                   const TextStyle& style, double width) {
  PangoLayout* layout = makeLayout(cr, markup, style);
  pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  cairo_move_to(cr, x, y);
  pango_cairo_update_layout(cr, layout);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

std::string validUtf8(const std::string& text) {
  gchar* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
  std::string out = valid;
  g_free(valid);
  return out;
}

std::string escapeMarkup(const std::string& text) {
  // GLib's escaping expects valid UTF-8, so stray bytes are replaced first. The temporary string
  // lives until the call returns.
  gchar* escaped = g_markup_escape_text(validUtf8(text).c_str(), -1);
  std::string out = escaped;
  g_free(escaped);
  return out;
}

}  // namespace pumpfit
