// Triangle meshes: the textured, coloured 2-D meshes that draw the solid pieces of the world
// (spline-object pieces and sidewalks, waters, figure skins, star tiles, level grids).
//
// TMesh is built from an outline (ear clipping, then subdivision) or generated directly (texture
// grids, strips, rectangle grids and fans, random quads), warped through splines by its container
// TMultiMesh, coloured, textured and split into light cells that decide which lights shine on
// which triangles. It reads the tagged mesh record Mesh_Sections, the appearance record and the
// mesh cache files, owns its device buffers and draws itself in runs of light cells.
// All_Meshes lists every live mesh so that a lost device can have every buffer rebuilt.
//
// Mesh_Sections (little-endian): i32 section count, then per section an i32 tag and its data:
//   1  colours as a channel-planes record        3  i32 n, n x (f32 x, y): outline before warping
//   4  i32 n, n points: outline                   5  i32 n, n points: vertices
//   6  i32 n, n x 3 i32: triangles (low 16 bits)  7  i32 n, n x 20-byte edge records
//   8  byte has-material, then a 24-byte material record when not 0
//   9  f32 friction, f32 stickiness, byte + colour, byte + colour2, byte 0xCA + f32 alpha
//      reference (other byte: no float), 5 reserved bytes
//   10 i32 n, i32 L, L bytes run-length code of n sharp flags
//   any other tag: no data.
// A cache file "<name>.cache" beside a ".vxs" under "Objects\" holds one such record with the
// tags 4, 10, 5, 6, 7: the outline, sharp flags and the triangulated geometry.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Declars.h"
#include "core/MassFile_u.h"

class TMDX_VertexBuffer;
class TMDX_IndexBuffer;
class TMaterial;
class TMaterialMan;
class TMyTexture;
class TMultiMesh;
class TLevel;
class TLight;
class TFrmAnim;

// Indices are 16-bit signed, so no mesh may hold more vertices than this.
inline constexpr int32_t Max_Mesh_Vertices = 32767;
// The shortest edge limit a subdivision takes (world units); a smaller one is raised to it.
inline constexpr float Min_Subdivide_Length = 1.0f;
// Light cells one grid may have, empty ones included, whatever the extent of its points.
inline constexpr int64_t Max_Light_Cells = int64_t(1) << 20;
inline constexpr uint32_t Mesh_FVF = 338;  // position, normal, diffuse, one texture coordinate

struct TMesh_Triangle {
  int16_t A = 0, B = 0, C = 0;
};

// One record of the outline ring (also its 20-byte file form).
struct TMesh_Edge {
  int32_t Vertex = 0, Prev = 0, Next = 0;
  float Friction = 0, Stickiness = 0;
};

struct TOutline_Info {
  float Normal_X = 0, Normal_Y = 0;
  uint8_t Sharp = 0;
};

// A light cell: a run of Sorted_Triangles close together in space, lit by up to six lights.
// The lights fill Lights, Light_Count and Same_Lights (same list as the previous cell).
struct TFragment_Of_Triangles {
  TFloatRect Bounds;
  int32_t First = 0, Count = 0;
  TLight* Lights[6] = {};
  int32_t Light_Count = 0;
  uint8_t Same_Lights = 0;
};

// The vertex of a mesh buffer, 36 bytes.
struct TMesh_Vertex {
  float X, Y, Z;
  float NX, NY, NZ;
  uint32_t Color;
  float U, V;
};
static_assert(sizeof(TMesh_Vertex) == 36);

// The four splines a container is warped through, as the meshes see them: the ring's corners
// (each spline's start point) and the mapping of a point set from a regular grid over Bounds onto
// the curved grid the ring spans. Src points outside Bounds are moved onto it.
class TMesh_Warp {
 public:
  virtual ~TMesh_Warp() = default;
  virtual TFloatPoint Corner(int32_t Index) const = 0;  // 0..3
  virtual void Warp_Points(TFloatPoint* Src, TFloatPoint* Out, int32_t Count, int32_t Columns,
                           int32_t Rows, const TFloatRect* Bounds) const = 0;
};

// A soft-body figure as its skin mesh sees it.
class TMesh_Skin_Figure {
 public:
  virtual ~TMesh_Skin_Figure() = default;
  virtual TMyTexture* Skin_Texture() const = 0;  // nil: no skin
  virtual const TMaterial* Type_Material() const = 0;
  virtual int32_t Point_Count() const = 0;
  virtual TFloatPoint Point(int32_t I) const = 0;       // current position
  virtual TFloatPoint Rest_Point(int32_t I) const = 0;  // rest shape about (0, 0)
  virtual TFloatPoint Centre() const = 0;
  virtual float Angle() const = 0;  // radians
  virtual TColor Skin_Color() const = 0;
  // One UV per point plus one for the centre (Point_Count + 1 entries).
  virtual void Fill_UVs(TFloatPoint* UVs, int32_t Count) const = 0;
  // The type's triangles; an index of -1 stands for the centre point.
  virtual const std::vector<TMesh_Triangle>& Type_Triangles() const = 0;
};

// What meshes ask of the level, the lights, frame animations and the object-library reader.
// The game fills every one when it starts (Install_Game_Services); none may be empty.
struct TMesh_Hooks {
  std::function<TMaterialMan*(TLevel*)> Materials;  // nil: meshes get no material
  std::function<bool(TLevel*)> Lights_On;
  std::function<void(TLevel*, TLight* const* Lights, int32_t Count)> Bind_Lights;
  std::function<void(TLevel*, class TMesh*, int32_t Layer)> Pick_Lights_For_Mesh;
  // The texture a frame animation shows now, and its first frame's (nil: none).
  std::function<TMyTexture*(TFrmAnim*)> Anim_Current_Texture;
  std::function<TMyTexture*(TFrmAnim*)> Anim_First_Texture;
  // The object-library reader: reads the mesh record of a mesh-only file into the mesh.
  std::function<bool(const std::string& File_Name, class TMesh& Mesh)> Load_Library_Mesh;
};
extern TMesh_Hooks Mesh_Hooks;

// Exe_Dir + "Objects\": the folder object-library files are relative to.
std::string Objects_Base_Path();
// The object library window's folder, set when the window is created; empty: the program
// folder followed by "Objects\".
extern std::string Object_Library_Folder;

class TMesh {
 public:
  TMesh(TMultiMesh* Owner, TLevel* Level);
  ~TMesh();
  TMesh(const TMesh&) = delete;
  TMesh& operator=(const TMesh&) = delete;

  std::vector<TFloatPoint> Vertex_Store, Deformed_Store;
  std::vector<uint32_t> Color_Store;
  std::vector<TFloatPoint> UV_Store;
  TFloatPoint Centre;
  TFloatRect Bounds;
  int32_t Texture_Index = -1;
  TMyTexture* Texture = nullptr;
  TFrmAnim* Anim = nullptr;
  TMultiMesh* Owner = nullptr;
  TLevel* Level = nullptr;
  int32_t Appearance_Value = 0;  // kept from the appearance record, unused
  uint8_t Pixel_Space = 0;
  TMesh* Source = nullptr;  // shared geometry
  TFloatPoint* Vertices = nullptr;
  int32_t Vertex_Count = 0;
  TFloatRect Vertex_Bounds;
  TFloatPoint* Deformed = nullptr;
  int32_t Deformed_Count = 0;
  uint32_t* Colors = nullptr;
  int32_t Color_Count = 0;
  TColor Color = 0xFFFFFFFFu;
  TColor Color2 = 0xFF373737u;
  float Alpha_Ref = 0;
  TFloatPoint* UVs = nullptr;
  int32_t UV_Count = 0;
  std::vector<TMesh_Triangle> Triangles;
  int32_t Triangle_Count = 0;
  float Margins[4] = {0, 0, 0, 0};
  std::vector<TFragment_Of_Triangles> Light_Cells;
  int32_t Cell_Count = 0;
  int64_t Light_Grid_Cells = 0;  // cells of the last grid built, empty ones included
  std::vector<TMesh_Triangle> Sorted_Triangles;
  int32_t Sorted_Count = 0;
  TFloatRect Cells_Bounds;
  std::vector<TFloatPoint> Source_Outline;
  int32_t Source_Outline_Count = 0;
  std::vector<TFloatPoint> Outline;
  int32_t Outline_Count = 0;
  std::vector<TFloatPoint> Edge_Normals;
  std::vector<TOutline_Info> Outline_Info;
  float Subdivide_Length = 0;
  std::string File_Name;
  int32_t Grid_Cols = 0, Grid_Rows = 0;
  TFloatPoint Bounds_Centre;
  std::vector<int32_t> Vertex_Edge;
  std::vector<TMesh_Edge> Edges;
  int32_t Edge_Count = 0;
  TMaterial* Material = nullptr;
  float Friction = 0, Stickiness = 0;
  TFloatPoint UV_Offset{0, 0}, UV_Scale{1, 1};
  float UV_Angle = 0;
  uint8_t Fixed_UVs = 0;
  std::unique_ptr<TMDX_VertexBuffer> Vertex_Buffer;
  std::unique_ptr<TMDX_IndexBuffer> Index_Buffer;
  uint8_t Vertices_Dirty = 1, Indices_Dirty = 1;

  // --- Sizes: each resizes its store and points the view at it ----------------------------------
  void Set_Vertex_Count(int32_t N);
  void Set_Deformed_Count(int32_t N);
  void Set_Color_Count(int32_t N);  // new entries white
  void Set_UV_Count(int32_t N);
  void Set_Triangle_Count(int32_t N);
  // Colour count := the geometry's vertex count when they differ (all white with Fill_White).
  bool Ensure_Color_Count(bool Fill_White);

  // --- Accessors -------------------------------------------------------------------------------
  TFloatPoint Get_Centre() const;
  TFloatRect Get_Bounds() const;
  void Set_Centre(float X, float Y);
  void Set_Source(TMesh* Mesh);
  void Clear_Source() { Set_Source(nullptr); }
  void Set_Texture(TMyTexture* Tex);
  void Set_Texture_Index(int32_t Index);
  void Set_Anim(TFrmAnim* A);
  void Set_Color(TColor C);
  void Clear_Colors();
  bool Is_Visible() const;

  // The drawn geometry: Source's arrays when shared; deformed points when present.
  const TMesh& Geometry() const { return Source ? *Source : *this; }
  const TFloatPoint* Geometry_Points(int32_t& Count) const;

  // --- Geometry --------------------------------------------------------------------------------
  void Update_Bounds();
  void Update_Vertex_Bounds();
  void Set_Outline(const TFloatPoint* Points, int32_t Count);
  void Outline_From_Texture(int32_t Threshold, bool Reverse);
  void Outline_From_Edges();
  void Reverse_Outline();
  void Compute_Outline_Normals();
  void Compute_Edge_Normals();
  void Update_Edge_Surface();
  // Ear clipping of the outline, shortest closing diagonal first. False with fewer than three
  // points, a point that is not a finite number, or when no ear can be cut (what was built
  // stays).
  bool Triangulate();
  // Splits edges longer than Max_Edge (at least Min_Subdivide_Length) at their midpoints;
  // stops adding points at the vertex cap and triangles at twice that.
  void Subdivide(float Max_Edge);
  bool Tessellate_Grid(int32_t Cols, int32_t Rows);
  bool Tessellate_Full_Grid(int32_t Cols, int32_t Rows);
  void Build_Strip(const TFloatPoint* Points, int32_t Count, float Offset, float U_Scale,
                   float Width, TMyTexture* Tex);
  bool Build_Grid_Rect(const TFloatRect& Rect, TMyTexture* Tex, int32_t Cols, int32_t Rows);
  bool Build_Rect_Fan(const TFloatRect& Rect, TMyTexture* Tex, int32_t Cols, int32_t Rows,
                      bool Fan);
  // Max_Cells bounds its light-cell grid (see Build_Light_Fragments).
  void Build_Random_Quads(int32_t Count, TColor Colour_A, float Area, float Min_Size,
                          float Max_Size, TColor Colour_B, int64_t Max_Cells = Max_Light_Cells);
  void Compute_UVs();
  void Compute_Pixel_UVs();
  bool Replace_Texture(TMyTexture* New_Texture);
  void Set_Gradient(TColor Top, TColor Bottom);
  void Move_By(float DX, float DY);
  void Rotate_About(float Angle, float CX, float CY);
  void Scale_About(float SX, float SY, float CX, float CY);
  bool Contains_Point(const TFloatPoint& P) const;
  bool Skin_To_Figure(const TMesh_Skin_Figure* Figure);
  bool Skin_To_Rest_Shape(const TMesh_Skin_Figure* Figure);
  // Sorts the triangles into a grid of cells Cell_Size wide; a grid that would have more than
  // Max_Cells cells gets fewer, larger ones.
  bool Build_Light_Fragments(float Cell_Size, int64_t Max_Cells = Max_Light_Cells);
  void Update_Cell_Bounds();
  void Clear_Light_Fragments();

  // --- Storage ---------------------------------------------------------------------------------
  // Reads one Mesh_Sections record. Damaged data throws EDataError before anything changes.
  void Read_Sections(TMassFileStream& Stream, bool Cache_Mode);
  // False at the record that ends a sequence (index -1 and an empty name).
  bool Read_Appearance(TMassFileStream& Stream);
  void Load_From_Library(TMassFileStream& Stream, const std::string& Name);
  bool Load_Cache(const std::string& Name);
  bool Load_From_File(const std::string& Name);

  // --- Device buffers and drawing --------------------------------------------------------------
  void Create_Vertex_Buffer();
  void Create_Index_Buffer();
  void Create_Buffers();
  void Upload_Vertices(bool Force);
  void Upload_Indices(bool Force);
  void Upload_Buffers(bool Force);
  void Upload_Vertex_Range(int32_t First, int32_t Count);
  bool Render(int32_t& Triangle_Total, bool Cull);
  bool Render_Culled(int32_t& Triangle_Total) { return Render(Triangle_Total, true); }
  void Draw_Wireframe();
  void Draw_Outline(TColor Colour);
  void Draw_Default_Outline();
  void Draw_Bounds();
  void Draw_Sharp_Points();
  void Draw_Vertices();
  void Draw_Light_Cells();

 private:
  void Point_Views();
  // What both skin builders start with: the figure's checks, texture and material. Returns the
  // point count N, or -1 when the builder stops there with Result as its answer.
  int32_t Begin_Skin(const TMesh_Skin_Figure* Figure, bool& Result);
  // Outline, UVs, colour and triangles of a skin whose N + 1 points stand in Deformed.
  void Finish_Skin(const TMesh_Skin_Figure& Figure, int32_t N);
  int32_t Vertex_Capacity = 0;  // device buffer sizes, so that a grown mesh gets new buffers
  int32_t Index_Capacity = 0;
};

class TMultiMesh {
 public:
  TMultiMesh(void* Owner, TLevel* Level);
  ~TMultiMesh();
  TMultiMesh(const TMultiMesh&) = delete;
  TMultiMesh& operator=(const TMultiMesh&) = delete;

  void* Owner = nullptr;
  TLevel* Level = nullptr;
  // Set by an owner whose meshes come from a mesh file (a spline object not traced from a
  // texture): a colour record's planes are read with their own count, whatever the vertex count.
  uint8_t Colors_Whole = 0;
  std::vector<std::unique_ptr<TMesh>> Meshes;
  int32_t Count() const { return static_cast<int32_t>(Meshes.size()); }
  TFloatRect Bounds;
  TMesh* Current = nullptr;
  int32_t Current_Index = 0;

  TMesh* Add_Mesh();
  void Delete_Mesh(int32_t Index);
  void Clear();
  bool Select_Mesh(int32_t Index);
  bool Is_Empty() const { return Meshes.empty(); }
  bool Is_Visible() const;
  bool Render(int32_t& Triangle_Total);
  bool Contains_Point(const TFloatPoint& P) const;
  void Update_Bounds();
  TFloatPoint Get_Centre() const;
  void Deform(const TMesh_Warp& Splines, const TFloatRect& Rect, int32_t Columns, int32_t Rows,
              bool Quick, bool With_Outline);
  void Build_Light_Fragments(bool Only_Missing);
  void Pick_Lights(int32_t Layer);
  void Draw_Bounds();
};

class TAll_Meshes {
 public:
  std::vector<TMesh*> Items;
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  void Add(TMesh* Mesh);
  void Remove(TMesh* Mesh);  // from the last down; the last item fills the hole
  // From the last mesh to the first: create the buffers again and refill them.
  void Invalidate_All();
};
extern TAll_Meshes& All_Meshes;

// Points the renderer's mesh hook (after a device reset) at All_Meshes.
void Install_Mesh_Hooks();
