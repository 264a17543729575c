/*
 * Describes, as data, which members the material, model and shader program files may have: name,
 * type, default, example and meaning. Each table is a function-local static, built on the first
 * call and returned by reference, so its address stays valid for the tables that point to it. The
 * INI form of a material is derived from the JSON form rather than written twice, and one last
 * function gathers the top-level tables. A row's boolean is true exactly where its default text is
 * empty.
 */
#include "halvorn/resource/ResourceFileMembers.h"

namespace halvorn
{

// The INI table is built from these rows: a new Path row also becomes an INI section, while a row
// of another type stays JSON only. Examples keep their JSON quotes.
const MemberTable& materialMembers()
{
    static const MemberTable table{
        "material",
        {{"base", EMemberType::Path, false, "", "magenta (238, 18, 137)",
          "\"data/image/demo_crate_base.png\"", "the colour image (RGB; an alpha channel in it is dropped)"},
         {"normal", EMemberType::Path, false, "", "flat (128, 128, 255)",
          "\"data/image/demo_crate_normal.png\"",
          "the normal map (RGB: X, Y, Z of the surface's normal in tangent space)"},
         {"specular", EMemberType::Path, false, "", "none (0)", "\"data/image/demo_crate_specular.png\"",
          "how shiny each point is (grey; white is shiniest)"},
         {"glow", EMemberType::Path, false, "", "none (0)", "\"data/image/demo_lava_glow.png\"",
          "light of its own, unaffected by the lights (grey; white glows the colour at full strength)"},
         {"alpha", EMemberType::Path, false, "", "opaque (255)", "\"data/image/demo_grate_alpha.png\"",
          "cut-outs: points darker than half grey are not drawn (grey)"},
         {"base_color_factor", EMemberType::Vec3, false, "", "[1, 1, 1]", "[1, 0.4, 0.2]",
          "multiplies the base image's red, green and blue (each 0 or more)"},
         {"specular_factor", EMemberType::Number, false, "", "1", "0.5",
          "multiplies the specular image: the highlight's strength (0 or more)"},
         {"glow_factor", EMemberType::Number, false, "", "1", "2",
          "multiplies the glow image: the glow's strength (0 or more; glow lights the surface in its own "
          "colour, so it is one number)"}}};
    return table;
}

namespace
{
// Shared by all image sections of the INI form. Its example path has no quotes, unlike those of
// the JSON members.
const MemberTable& materialIniFileMembers()
{
    static const MemberTable table{
        "material.ini.file",
        {{"file", EMemberType::Path, true, "", "", "data/image/demo_crate_base.png", "the slot's image"}}};
    return table;
}
} // namespace

const MemberTable& materialIniMembers()
{
    // The lambda runs once, on the first call, and fills the table by a loop. Of the eight
    // material rows the five paths (base, normal, specular, glow, alpha) become sections and the
    // three factors are skipped.
    static const MemberTable table = []
    {
        MemberTable ini{"material.ini", {}};
        for (const MemberInfo& slot : materialMembers().members)
        {
            // The INI form has the image slots only; factors are JSON members.
            if (slot.type != EMemberType::Path)
            {
                continue;
            }
            // A section has no value of its own to give as an example; its key has.
            ini.members.push_back({slot.name,
                                   EMemberType::Object,
                                   false,
                                   "",
                                   slot.defaultValue,
                                   "",
                                   slot.meaning,
                                   {&materialIniFileMembers()}});
        }
        return ini;
    }();
    return table;
}

// Both rows are flagged true and have no default to fall back on.
const MemberTable& modelMembers()
{
    static const MemberTable table{
        "model",
        {{"mesh", EMemberType::Path, true, "", "", "\"data/mesh/demo_cube.obj\"", "the shape: a mesh file"},
         {"material", EMemberType::Path, true, "", "", "\"data/material/demo_crate.json\"",
          "the surface: a material file"}}};
    return table;
}

const MemberTable& shaderProgramMembers()
{
    // Static because the rows below store its address, which must outlive this call. All five
    // stages point to this one table.
    static const MemberTable file{"program.file",
                                  {{"file", EMemberType::Path, true, "", "",
                                    "data/shader/forward/forward.vert", "the stage's GLSL source"}}};
    static const MemberTable table{
        "program",
        {{"vertex", EMemberType::Object, true, "", "", "", "the vertex stage", {&file}},
         {"tess_control",
          EMemberType::Object,
          false,
          "",
          "none",
          "",
          "the tessellation control stage",
          {&file}},
         {"tess_evaluation",
          EMemberType::Object,
          false,
          "",
          "none",
          "",
          "the tessellation evaluation stage",
          {&file}},
         {"geometry", EMemberType::Object, false, "", "none", "", "the geometry stage", {&file}},
         {"fragment", EMemberType::Object, true, "", "", "", "the fragment stage", {&file}}}};
    return table;
}

// Lists top-level tables only; the two "file" tables are reached through the rows that point to
// them. The vector is new on each call, but its pointers lead to the same statics. A further
// top-level table must be added here to be part of the result.
std::vector<const MemberTable*> resourceFileTables()
{
    return {&materialMembers(), &materialIniMembers(), &modelMembers(), &shaderProgramMembers()};
}

} // namespace halvorn
