/*
 * Describes the members a world file can hold as constant tables of names, types, units, defaults,
 * examples and explanations. Each table is a function-local static, built on the first call of its
 * accessor and returned by reference from then on. Tables refer to the tables of their nested
 * values by pointer, from the world at the root down to the animations, and worldFileTables
 * gathers them all into one list.
 */
#include "halvorn/scene/WorldFileMembers.h"

namespace halvorn
{

namespace
{
// Shared by several tables so that the same unit or colour scale is worded the same everywhere.
constexpr const char* WorldUnits = "world units";
constexpr const char* Colour = "red, green, blue; 1 is full strength";
} // namespace

// A row gives the name, the type, whether the member is required, the unit, the default, an
// example and the explanation. Required rows leave the default empty and optional rows fill it in.
// Examples are JSON text, so a string's example carries its own escaped quotes.
const MemberTable& rotationAnimationMembers()
{
    static const MemberTable table{
        "world.animations.rotation",
        {{"type", EMemberType::Choice, true, "", "", "\"rotation\"", "turns the object"},
         {"rotation", EMemberType::Vec3, true, "radians per second", "", "[0, 0.5, 0]",
          "how fast it turns about its own X, Y and Z axes"}}};
    return table;
}

// The example has length 2, so at one unit per second it takes 2 seconds out and 2 back, 4 for the
// round trip.
const MemberTable& movementAnimationMembers()
{
    static const MemberTable table{
        "world.animations.movement",
        {{"type", EMemberType::Choice, true, "", "", "\"movement\"",
          "slides the object or light back and forth at one world unit per second"},
         {"direction", EMemberType::Vec3, true, WorldUnits, "", "[2, 0, 0]",
          "where it goes from its start and back again, over twice its length in seconds"}}};
    return table;
}

// These texts follow CSineTranslationController, where the timescale multiplies the distance and
// not the time. A translation of [0, 0.5, 0] with a timescale of 2 reaches 1 unit from the start,
// and a full swing still takes 6.28 seconds.
const MemberTable& sineTranslationAnimationMembers()
{
    static const MemberTable table{
        "world.animations.sine_translation",
        {{"type", EMemberType::Choice, true, "", "", "\"sine_translation\"",
          "bobs the object or light on a sine curve, one swing every 2 pi (6.28) seconds"},
         {"translation", EMemberType::Vec3, true, WorldUnits, "", "[0, 0.5, 0]",
          "the farthest it goes from its start, before the timescale multiplies it"},
         {"timescale", EMemberType::Number, true, "", "", "1",
          "multiplies the translation (it does not change the pace)"}}};
    return table;
}

namespace
{
// Only pointers are copied here. They stay valid because the tables they point to are static, and
// calling the accessors builds those tables if they do not exist yet.
std::vector<const MemberTable*> animationTables()
{
    return {&rotationAnimationMembers(), &movementAnimationMembers(), &sineTranslationAnimationMembers()};
}

// A rotation is read on a light too, and warned about: it turns nothing there.
std::vector<const MemberTable*> lightAnimationTables()
{
    return {&movementAnimationMembers(), &sineTranslationAnimationMembers()};
}
} // namespace

// The material is marked optional because the flag cannot express a condition; the explanation
// carries the rule for OBJ meshes. loadModelParts matches it: an empty material path leaves glTF
// parts with their own materials, and a given one replaces them all. The example rotation of
// 1.5708 radians is a quarter turn about Y.
const MemberTable& sceneObjectMembers()
{
    static const MemberTable table{
        "world.scene_objects",
        {{"mesh", EMemberType::Path, true, "", "", "\"data/mesh/demo_cube.obj\"",
          "the shape: a mesh file (Wavefront OBJ), or a glTF 2.0 file (.gltf or .glb) whose scene is placed"},
         {"material", EMemberType::Path, false, "", "a glTF file's own", "\"data/material/demo_crate.json\"",
          "the surface: a material file (required with an OBJ mesh; with a glTF file, for every part)"},
         {"position", EMemberType::Vec3, true, WorldUnits, "", "[0, 0, 5]", "where the mesh's origin goes"},
         {"rotation", EMemberType::Vec3, true, "radians", "", "[0, 1.5708, 0]",
          "Euler angles: turned about X, then Y, then Z (the world's axes)"},
         {"scale", EMemberType::Vec3, true, "", "", "[1, 1, 1]", "size factor along the mesh's X, Y and Z"},
         {"animations", EMemberType::List, false, "", "none",
          "[{\"type\": \"rotation\", \"rotation\": [0, 1, 0]}]",
          "what moves it while the world runs, each of the animations below", animationTables()}}};
    return table;
}

// The rows cover the five values IScene::addPointLight takes, but the colour stands before the
// radius here and after it there, so the row order is not the argument order. The animations row
// takes the shorter table list, which leaves rotation out.
const MemberTable& pointLightMembers()
{
    static const MemberTable table{
        "world.point_lights",
        {{"position", EMemberType::Vec3, true, WorldUnits, "", "[0, 3, 5]", "where the light is"},
         {"color", EMemberType::Vec3, true, "", "", "[1, 0.9, 0.8]", Colour},
         {"radius", EMemberType::Number, true, WorldUnits, "", "10",
          "how far it reaches: the light fades to nothing there, and nothing beyond is lit or drawn for it"},
         {"intensity", EMemberType::Number, true, "", "", "1", "multiplies the colour"},
         {"casts_shadow", EMemberType::Boolean, true, "", "", "true",
          "whether objects in its reach cast shadows (a shadow cube, six views of the scene)"},
         {"animations", EMemberType::List, false, "", "none",
          "[{\"type\": \"sine_translation\", \"translation\": [0, 1, 0], \"timescale\": 1}]",
          "what moves it: movement or sine_translation (a rotation turns nothing on a light)",
          lightAnimationTables()}}};
    return table;
}

const MemberTable& directionalLightMembers()
{
    static const MemberTable table{
        "world.directional_lights",
        {{"direction", EMemberType::Vec3, true, "", "", "[-1, -1, 0]",
          "the way its light travels, into the scene (any length but zero)"},
         {"color", EMemberType::Vec3, true, "", "", "[1, 1, 1]", Colour},
         {"intensity", EMemberType::Number, true, "", "", "0.5", "multiplies the colour"},
         {"casts_shadow", EMemberType::Boolean, true, "", "", "false",
          "whether objects cast shadows in it (a shadow map over the whole view)"}}};
    return table;
}

// Both members are required although worldMembers marks the block itself as optional: a world may
// leave the ambient light out, but a block that is present has to give both.
const MemberTable& ambientLightMembers()
{
    static const MemberTable table{
        "world.ambient_light",
        {{"color", EMemberType::Vec3, true, "", "", "[1, 1, 1]", Colour},
         {"intensity", EMemberType::Number, true, "", "", "0.1",
          "multiplies the colour: light that reaches every surface from everywhere"}}};
    return table;
}

// All four members are optional, so each row states what applies in its absence. The default field
// of view matches LensFieldOfView: 45 radians less seven full turns (43.9823) is 1.0177, and the
// tangent of half the angle, which sets the projection, is the same for both. A change to that
// constant needs a change to this text. The upper limit is just under pi, where that tangent grows
// without bound.
const MemberTable& worldCameraMembers()
{
    static const MemberTable table{
        "world.camera",
        {{"position", EMemberType::Vec3, false, WorldUnits, "[0.5, 0, 0.5]", "[0, 2, -6]",
          "where the eye is"},
         {"target", EMemberType::Vec3, false, WorldUnits, "[0, 0, 1]", "[0, 0, 5]",
          "a point it looks at (not straight above or below the position)"},
         {"direction", EMemberType::Vec3, false, "", "towards the target", "[0, -0.3, 1]",
          "the way it looks, in place of a target"},
         {"field_of_view", EMemberType::Number, false, "radians", "1.0177 (58.3 degrees)", "0.9",
          "the view's height as an angle, above 0 and below 3.14"}}};
    return table;
}

// The root of the description. Building it calls the accessors of the nested tables, so those are
// complete before this one is, whatever is asked for first. The references must stay free of
// cycles, since a table that reached itself would re-enter its own initialisation. List rows
// describe one entry of the list by the nested table, and Object rows describe the single block.
const MemberTable& worldMembers()
{
    static const MemberTable table{"world",
                                   {{"scene_objects",
                                     EMemberType::List,
                                     false,
                                     "",
                                     "none",
                                     "[]",
                                     "the objects to draw",
                                     {&sceneObjectMembers()}},
                                    {"point_lights",
                                     EMemberType::List,
                                     false,
                                     "",
                                     "none",
                                     "[]",
                                     "lights that shine from a point",
                                     {&pointLightMembers()}},
                                    {"directional_lights",
                                     EMemberType::List,
                                     false,
                                     "",
                                     "none",
                                     "[]",
                                     "lights from far away, such as the sun",
                                     {&directionalLightMembers()}},
                                    {"ambient_light",
                                     EMemberType::Object,
                                     false,
                                     "",
                                     "none (intensity 0)",
                                     "{\"color\": [1, 1, 1], \"intensity\": 0.1}",
                                     "light everywhere",
                                     {&ambientLightMembers()}},
                                    {"camera",
                                     EMemberType::Object,
                                     false,
                                     "",
                                     "the demo's start view",
                                     "{\"position\": [0, 2, -6], \"target\": [0, 0, 5]}",
                                     "where the demo's camera starts, and where Home takes it back to",
                                     {&worldCameraMembers()}}}};
    return table;
}

// The root comes first, then its members' tables in the order the root lists them, then the
// animation tables, which appear once although objects and point lights both refer to them. The
// list is written out by hand and not gathered from the nested pointers, so a new table has to be
// added here as well as to its parent's row.
std::vector<const MemberTable*> worldFileTables()
{
    return {&worldMembers(),
            &sceneObjectMembers(),
            &pointLightMembers(),
            &directionalLightMembers(),
            &ambientLightMembers(),
            &worldCameraMembers(),
            &rotationAnimationMembers(),
            &movementAnimationMembers(),
            &sineTranslationAnimationMembers()};
}

} // namespace halvorn
